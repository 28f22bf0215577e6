#pragma once

#include <optional>
#include <string>
#include <vector>

#include "class_results.hpp"
#include "exercise.hpp"

// One program in one case, graded through zib-grade's own commands, each a child process:
// `run --private-display ... --save` and `compare ... --json --picture`. What those commands
// do (the sandbox of a run, the comparison) is theirs; this only reads their outcome.
namespace zib::grade {

struct GradedRun {
    CaseStatus status = CaseStatus::didNotRun;  // equal here: a drawing was saved
    std::vector<std::string> messages;
};

// Runs `program` in the case and saves its drawing as `drawing` (a .json file, the window's
// picture beside it as .png), in the folder `workFolder` of its own.
GradedRun runInCase(const std::string& grader, const std::string& program,
                    const ExerciseCase& exerciseCase, double timeLimit, const std::string& drawing,
                    const std::string& workFolder);

struct GradedComparison {
    CaseStatus status = CaseStatus::didNotRun;  // equal, differs, or did not run (unreadable)
    std::optional<double> matched;
    std::vector<std::string> messages;
};

// Compares the pupil's drawing with the reference's with the case's options and draws the
// picture of the differences into `overlay`.
GradedComparison compareInCase(const std::string& grader, const std::string& reference,
                               const std::string& drawing, const ExerciseCase& exerciseCase,
                               const std::string& overlay, const std::string& workFolder);

// The words of `zib-grade run` for the case (without the grader itself).
std::vector<std::string> runWords(const std::string& program, const ExerciseCase& exerciseCase,
                                  double timeLimit, const std::string& drawing);

}  // namespace zib::grade
