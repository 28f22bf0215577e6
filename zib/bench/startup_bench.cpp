#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_harness.hpp"
#include "child_program.hpp"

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
    const auto start = std::chrono::steady_clock::now();
    const std::optional<ChildProgram> child = startProgram(command);
    char byte = 0;
    const bool answered = child && read(child->output, &byte, 1) == 1;
    const double elapsed =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    while (answered && read(child->output, &byte, 1) == 1) {
    }
    if (child) {
        waitForProgram(*child);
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
