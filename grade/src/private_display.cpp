#include "private_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace zib::grade {

namespace {

// How long an X server may take to come up on a busy machine.
constexpr int startMilliseconds = 20000;

}  // namespace

PrivateDisplay::PrivateDisplay() {
    // The server picks a free display number itself and writes it, once it takes clients, to
    // the descriptor named by -displayfd: no guessing of numbers and no waiting by the clock.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("no virtual X server: ") + std::strerror(errno));
    }
    const int readEnd = fds[0], writeEnd = fds[1];
    constexpr int serverFd = 3;
    // Without GLX: the toolkit draws no OpenGL, and loading its renderer is most of the start.
    // No reset when the last client goes: what comes after it is the server's end, and the
    // reset's new keymap would only take the processor from the grader.
    std::vector<std::string> words = {"Xvfb",      "-displayfd", std::to_string(serverFd),
                                      "-screen",   "0",          "1280x1024x24",
                                      "-nolisten", "tcp",        "-extension",
                                      "GLX",       "-noreset"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Gone with the grader, however the grader ends: SIGTERM lets it remove its socket.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        const int null = ::open("/dev/null", O_RDWR);
        // Kept open through exec, unlike the pipe's own ends.
        if (writeEnd == serverFd) {
            ::fcntl(serverFd, F_SETFD, 0);
        } else {
            ::dup2(writeEnd, serverFd);
        }
        for (int fd = 0; fd < 3; ++fd) {
            ::dup2(null, fd);
        }
        ::close_range(serverFd + 1, ~0U, 0);
        // In a process group of its own: a Ctrl-C at the terminal is the grader's to handle.
        ::setpgid(0, 0);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    const int failure = pid_ < 0 ? errno : 0;
    ::close(writeEnd);
    if (failure != 0) {
        ::close(readEnd);
        pid_ = 0;
        throw std::runtime_error(std::string("no virtual X server: Xvfb could not be started: ") +
                                 std::strerror(failure) + " (Debian package: xvfb)");
    }
    readyFd_ = readEnd;
}

void PrivateDisplay::awaitClients() {
    if (readyFd_ < 0) {
        return;
    }
    std::string number;
    char c = 0;
    pollfd ready{readyFd_, POLLIN, 0};
    while (::poll(&ready, 1, startMilliseconds) > 0 && ::read(readyFd_, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(readyFd_);
    readyFd_ = -1;
    if (number.empty() || number.size() > 6 ||
        number.find_first_not_of("0123456789") != std::string::npos || c != '\n') {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
        throw std::runtime_error(
            "no virtual X server: Xvfb did not come up (Debian package: xvfb)");
    }
    name_ = ":" + number;
    socket_ = "/tmp/.X11-unix/X" + number;
}

void PrivateDisplay::askToEnd() {
    if (pid_ > 0) {
        // A server stopped by someone gets the signal when it goes on.
        ::kill(pid_, SIGTERM);
        ::kill(pid_, SIGCONT);
    }
}

PrivateDisplay::~PrivateDisplay() {
    if (readyFd_ >= 0) {
        ::close(readyFd_);
    }
    if (pid_ > 0) {
        askToEnd();
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace zib::grade
