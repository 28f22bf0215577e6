#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "private_screen.hpp"

extern char** environ;

namespace zib::testing {

namespace {

// Stops a started server that did not come up, and says why.
[[noreturn]] void giveUp(pid_t server, const std::string& why) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    throw std::runtime_error("the check's own X server " + why);
}

}  // namespace

PrivateScreen::PrivateScreen() {
    // Xvfb writes its display number to the descriptor once it takes connections.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        throw std::runtime_error("no pipe for the check's own X server");
    }
    const std::string descriptor = std::to_string(pipeEnds[1]);
    std::vector<std::string> arguments = {"Xvfb",         "-displayfd", descriptor, "-screen", "0",
                                          "1280x1024x24", "-nolisten",  "tcp",      "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    const int failed = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start Xvfb (Debian package: xvfb)");
    }

    std::string number;
    char c = 0;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    while (poll(&ready, 1, 30000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(pipeEnds[0]);
    if (number.empty()) {
        giveUp(server_, "did not come up");
    }
    if (const char* display = std::getenv("DISPLAY")) {
        previous_ = display;
        hadPrevious_ = true;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

PrivateScreen::~PrivateScreen() {
    if (hadPrevious_) {
        setenv("DISPLAY", previous_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}

}  // namespace zib::testing
