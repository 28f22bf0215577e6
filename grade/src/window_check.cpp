#include "window_check.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zib::grade {

namespace {

// The one line the module writes: "window 0x" and at most eight hexadecimal digits.
constexpr std::size_t longestLine = 32;
constexpr std::string_view lineStart = "window ";
constexpr int lowestProgramDescriptor = 10;

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

WindowCheck::WindowCheck(std::string display) : display_(std::move(display)) {
    int pair[2];
    int wake[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        throw std::runtime_error(std::string("no socket for the window check: ") +
                                 std::strerror(errno));
    }
    grader_ = pair[0];
    program_ = pair[1];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        const int error = errno;
        closeIfOpen(grader_);
        closeIfOpen(program_);
        throw std::runtime_error(std::string("no pipe for the window check: ") +
                                 std::strerror(error));
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // The program's end alone crosses into the program, at a number above those a child is
    // given on purpose (standard streams, an information pipe at 3).
    const int crossing = ::fcntl(program_, F_DUPFD, lowestProgramDescriptor);
    const int error = errno;
    closeIfOpen(program_);
    program_ = crossing;
    if (program_ < 0) {
        closeIfOpen(grader_);
        closeIfOpen(wakeRead_);
        closeIfOpen(wakeWrite_);
        throw std::runtime_error(std::string("no socket for the window check: ") +
                                 std::strerror(error));
    }
    watcher_ = std::thread([this] { watch(); });
}

WindowCheck::~WindowCheck() {
    stop();
    closeIfOpen(grader_);
    closeIfOpen(wakeRead_);
}

void WindowCheck::stop() {
    if (watcher_.joinable()) {
        const char wake = 0;
        while (::write(wakeWrite_, &wake, 1) < 0 && errno == EINTR) {
        }
        watcher_.join();
    }
    closeIfOpen(wakeWrite_);
    closeIfOpen(program_);
}

std::optional<Pixels> WindowCheck::shown(std::string& why) {
    stop();
    why = why_;
    return std::move(pixels_);
}

void WindowCheck::watch() {
    std::string line;
    while (true) {
        pollfd watched[2] = {{grader_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0) {
            return;  // the program has ended
        }
        char c = 0;
        const ssize_t got = ::recv(grader_, &c, 1, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        if (c != '\n') {
            line += c;
            if (line.size() <= longestLine) {
                continue;
            }
            // No line of the module's: what follows is not read, and the program not answered.
            pixels_.reset();
            why_ = "the program named no window to the grader";
            return;
        }
        // The window of the last save counts: each line replaces what an earlier one showed.
        pixels_.reset();
        if (line.rfind(lineStart, 0) == 0) {
            pixels_ = readWindow(display_, line.substr(lineStart.size()), why_);
        } else {
            why_ = "the program named no window to the grader";
        }
        line.clear();
        // The answer lets the program go on; a program that does not read its answers gets none
        // once the socket is full, and never holds the grader up.
        ::send(grader_, "\n", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}

}  // namespace zib::grade
