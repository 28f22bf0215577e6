#pragma once

#include <string>
#include <vector>

// The learner's program as the grader runs it: a process of its own, its output collected,
// stopped when it runs past the time limit.
namespace zib::grade {

struct ChildOutcome {
    bool started = false;
    std::string startFailure;  // the system's reason when it could not be started
    bool timedOut = false;
    int exitStatus = -1;  // when it ended by itself
    int signal = 0;       // when a signal ended it
    std::string standardOutput;
    std::string standardError;
};

// Runs `argv` (the first element a program name, looked up in PATH unless it holds a slash)
// with the grader's environment, in which `settings` ("NAME=value") replace the variables of
// the same name, and waits for its end, at most `timeoutSeconds`. A program still running
// then is stopped with everything it started.
ChildOutcome runChild(const std::vector<std::string>& argv,
                      const std::vector<std::string>& settings, double timeoutSeconds);

// The environment of this process with `settings` in place of the variables they name, as the
// null-ended list that posix_spawn takes; the texts live in `storage`.
std::vector<char*> environmentWith(const std::vector<std::string>& settings,
                                   std::vector<std::string>& storage);

}  // namespace zib::grade
