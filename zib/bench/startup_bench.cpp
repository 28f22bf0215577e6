#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_harness.hpp"

extern char** environ;

// From process start to the first window a person can see: a program that makes one pool,
// against `wish` running a script that builds the same window.
namespace zib::bench {

namespace {

constexpr const char* wishScript = R"tcl(
wm title . "The Pool"
wm resizable . 1 1
canvas .canvas1
.canvas1 configure -background white
set image [image create photo]
.canvas1 configure -width 400 -height 300
.canvas1 create image 0 0 -image $image
update
bind .canvas1 <Configure> {}
focus .canvas1
pack .canvas1 -fill both -expand 1
update
wm geometry . 402x302+0+0
while {![winfo ismapped .canvas1]} { update }
puts mapped
flush stdout
exit
)tcl";

// Starts the program, times it until it writes its first byte, then lets it finish. Gives
// microseconds, or a negative value when the program could not be started.
double timeToFirstOutput(const std::vector<std::string>& command) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char byte = 0;
    const bool answered = !failed && read(pipeEnds[0], &byte, 1) == 1;
    const double elapsed =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    while (answered && read(pipeEnds[0], &byte, 1) == 1) {
    }
    close(pipeEnds[0]);
    int status = 0;
    if (!failed) {
        waitpid(child, &status, 0);
    }
    return answered ? elapsed : -1;
}

}  // namespace

void benchStartup() {
    const std::string scriptFile = "/tmp/zib-bench-startup-" + std::to_string(getpid()) + ".tcl";
    std::ofstream(scriptFile) << wishScript;
    const std::vector<std::string> zibProgram{ZIB_STARTUP_PROBE};
    const std::vector<std::string> wishProgram{"wish", scriptFile};
    if (timeToFirstOutput(zibProgram) < 0 || timeToFirstOutput(wishProgram) < 0) {
        std::puts("start-up to the first window: skipped, a program did not start");
    } else {
        compare(
            "start-up to the first window", 1, [&] { timeToFirstOutput(zibProgram); },
            [&] { timeToFirstOutput(wishProgram); }, 31);
    }
    std::remove(scriptFile.c_str());
}

}  // namespace zib::bench
