#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "process.hpp"
#include "tk_test_support.hpp"

// The grader as its users run it: the built program zib-grade on built programs of learners.
namespace zib::grade::testing {

using zib::testing::ProcessResult;
using zib::testing::TempDir;

// Runs zib-grade with the arguments, in the test's display, plus `environment` ("NAME=value").
ProcessResult grade(const std::vector<std::string>& args,
                    const std::vector<std::string>& environment = {});

// What the grader gets in its environment besides the test's: in a build with the sanitizers,
// the leak checker's suppressions by a name that the sandboxed programs find too (a copy beside
// each graded program and the grader, and in the sandbox's working folder through its links).
std::vector<std::string> graderEnvironment();

// The path of one of the tests' own programs ("house", "interactive", "misbehaving") or of an
// example ("spiral", ...).
std::string testProgram(const std::string& name);
std::string example(const std::string& name);

// Runs a program under the grader and gives its saved drawing (failing the test when it could
// not be saved).
nlohmann::json gradedDrawing(const TempDir& dir, const std::string& name,
                             const std::vector<std::string>& programAndOptions);

// Compares two drawings as `zib-grade compare` does, written first as reference.json and
// pupil.json in `dir` (its picture then goes to pupil-compared.svg there), with the options.
ProcessResult comparedFiles(const TempDir& dir, const nlohmann::json& reference,
                            const nlohmann::json& pupil,
                            const std::vector<std::string>& options = {});

// The drawing saved in a file.
nlohmann::json drawingIn(const std::string& file);

}  // namespace zib::grade::testing
