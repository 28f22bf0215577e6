#include "scratch_folder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace zib::grade {

namespace {

void removeFolder(const std::string& path) {
    // A process that was still writing in it as it went may have added a file: a second look.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code failed;
        std::filesystem::remove_all(path, failed);
        if (!failed) {
            return;
        }
    }
}

// The keeper: alone in a session of its own (a Ctrl-C to the grader's terminal does not reach
// it), it waits until the pipe's other end closes, which happens when the grader ends in any way.
[[noreturn]] void keep(const std::string& path, int line) {
    ::setsid();
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        ::signal(number, SIG_IGN);
    }
    // Nothing of the grader's is held open: a caller reading the grader's output sees its end.
    constexpr int kept = 3;
    ::dup2(line, kept);
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < kept; ++fd) {
        ::dup2(null, fd);
    }
    ::close_range(kept + 1, ~0U, 0);
    char byte = 0;
    ssize_t got = 0;
    while ((got = ::read(kept, &byte, 1)) != 0 && (got > 0 || errno == EINTR)) {
    }
    removeFolder(path);
    ::_exit(0);
}

}  // namespace

ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zib-grade-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("no scratch folder: ") + std::strerror(errno));
    }
    path_ = pattern;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return;  // no keeper: the folder still goes with an ordinary end
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[1]);
        keep(path_, fds[0]);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return;
    }
    keeper_ = pid;
    keeperLine_ = fds[1];
}

ScratchFolder::~ScratchFolder() {
    removeFolder(path_);
    if (keeper_ > 0) {
        ::close(keeperLine_);  // the keeper finds the folder gone and ends
        while (::waitpid(keeper_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace zib::grade
