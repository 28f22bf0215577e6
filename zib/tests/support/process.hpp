#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tk_test_support.hpp"

// Other programs run by tests: compilers, package tools, the installed programs.
namespace zib::testing {

struct ProcessResult {
    int status = -1;  // the exit status, or -1 when the program did not end normally
    std::string output;
};

// Runs a program to its end with the environment of the test plus `extraEnvironment`, and
// collects what it writes on standard output and standard error (through a file in `dir`).
ProcessResult runProgram(const std::vector<std::string>& argv, const TempDir& dir,
                         const std::vector<std::string>& extraEnvironment = {});

// Starts a program in the working directory `workdir` and returns at once: its process id,
// or 0 when it could not be started.
pid_t startProgram(const std::vector<std::string>& argv, const std::string& workdir);

// Waits for a started program's end: its exit status, or -1 when it did not end normally.
int waitForExit(pid_t pid);

}  // namespace zib::testing
