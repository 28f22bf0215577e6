#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Programs that benchmarks start and read from: started without a shell, the first word looked
// up on the PATH, their standard output on a pipe.
namespace zib::bench {

struct ChildProgram {
    pid_t pid = 0;
    int output = -1;  // the read end of the program's standard output
};

// Starts the program; nothing when it cannot be started.
std::optional<ChildProgram> startProgram(const std::vector<std::string>& command);

// Closes the pipe and waits for the program's end: its exit status, or -1 when it did not end
// by itself.
int waitForProgram(const ChildProgram& child);

}  // namespace zib::bench
