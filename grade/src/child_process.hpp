#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "kept_output.hpp"

// The learner's program as the grader runs it: a process of its own, its output collected within
// bounds, stopped when it runs past the time limit or the grader is interrupted, and nothing it
// started left running afterwards.
namespace zib::grade {

struct ChildOutcome {
    bool started = false;
    std::string startFailure;  // the system's reason when it could not be started
    bool timedOut = false;
    int interruptedBy = 0;  // the signal to the grader that stopped the run
    int exitStatus = -1;    // when it ended by itself
    int signal = 0;         // when a signal ended it
    std::string info;       // what it wrote on the information descriptor (at most 4 KiB)
    KeptOutput standardOutput;
    KeptOutput standardError;
};

struct ChildSetup {
    // The first element a program name, looked up in PATH unless it holds a slash.
    std::vector<std::string> argv;
    // The grader's environment with these ("NAME=value") in place of the variables they name;
    // "NAME=" alone removes NAME.
    std::vector<std::string> settings;
    double timeoutSeconds = 30;
    // When not negative: a pipe at this descriptor of the child, read into ChildOutcome::info.
    int infoFd = -1;
    // The grader's own other processes, left alone when what the program left is stopped.
    std::vector<pid_t> spared;
};

// Runs the program and waits for its end, at most the time limit, and while no watched signal
// (interruption.hpp) comes. The grader takes over, as their subreaper, the processes that the
// program leaves; when the program has ended (or been stopped with its process group), every
// process left to the grader but the spared ones is killed and waited for. `meanwhile`, when
// given, runs once the program has started, before the grader waits for it: work of the grader's
// own that goes on beside the program (its time counts in the time limit).
ChildOutcome runChild(const ChildSetup& setup, const std::function<void()>& meanwhile = {});

// The environment of this process with `settings` in place of the variables they name, as the
// null-ended list that posix_spawn takes; the texts live in `storage`.
std::vector<char*> environmentWith(const std::vector<std::string>& settings,
                                   std::vector<std::string>& storage);

}  // namespace zib::grade
