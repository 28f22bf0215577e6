#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "grading.hpp"

// The grader watched from outside while it runs a hostile program: how it ended, how much memory
// it took, and what it left behind. The test process is the subreaper of everything the grader
// starts, so that a process that outlives the grader comes to the test and is seen.
namespace zib::grade::testing {

struct GuardedRun {
    int status = -1;    // the exit status, -1 when a signal ended the grader
    int signal = 0;     // that signal
    bool hung = false;  // it did not end within a minute and was killed
    std::string output;
    // The largest resident memory of the grader and of the processes it waited for (its X
    // server, the sandbox, the program), in KiB.
    long maxResidentKiB = 0;
    // Processes that still ran ten seconds after the grader's end (name and pid), killed then.
    std::vector<std::string> leftBehind;
    // What was left of the grader's scratch folders (in the TMPDIR it was given).
    std::vector<std::string> scratchLeft;
};

class GuardedGrader {
  public:
    GuardedGrader();

    // Runs zib-grade with `args`, with TMPDIR of its own; `during`, when given, is called with
    // the grader's process id while it runs.
    GuardedRun run(const std::vector<std::string>& args,
                   const std::function<void(pid_t)>& during = {},
                   const std::vector<std::string>& environment = {});

    // Waits until the program the grader runs has reached ready() (the module notes it in the
    // grader's scratch folder), at most a minute; false when it did not.
    bool waitUntilReady();

  private:
    TempDir tmp_;     // the grader's TMPDIR
    TempDir output_;  // where its output goes
};

}  // namespace zib::grade::testing
