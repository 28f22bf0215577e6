#pragma once

#include <string>
#include <vector>

namespace zib::grade {

// `zib-grade class EXERCISE.json SUBMISSIONS/ [--jobs N] [--out FOLDER]`: builds every pupil's
// submission, runs the reference and every pupil in every case of the exercise, compares, and
// writes the reports into the folder. 0 when every pupil drew as the reference in every case,
// 1 when not; throws UsageError for a wrong command line and std::runtime_error when the class
// cannot be graded (the exercise, the reference, the folders).
int classCommand(const std::vector<std::string>& args);

}  // namespace zib::grade
