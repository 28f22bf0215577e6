#include "private_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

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
    std::vector<std::string> words = {"Xvfb",      "-displayfd", std::to_string(serverFd),
                                      "-screen",   "0",          "1280x1024x24",
                                      "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, serverFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failure = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd);
    if (failure != 0) {
        ::close(readEnd);
        pid_ = 0;
        throw std::runtime_error(std::string("no virtual X server: Xvfb could not be started: ") +
                                 std::strerror(failure) + " (Debian package: xvfb)");
    }
    std::string number;
    char c = 0;
    pollfd ready{readEnd, POLLIN, 0};
    while (::poll(&ready, 1, startMilliseconds) > 0 && ::read(readEnd, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(readEnd);
    if (number.empty() || c != '\n') {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
        throw std::runtime_error("no virtual X server: Xvfb did not come up");
    }
    name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

}  // namespace zib::grade
