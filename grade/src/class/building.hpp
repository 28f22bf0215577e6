#pragma once

#include <string>
#include <vector>

#include "exercise.hpp"

// Building a submission (or the reference's source) into a program, as the exercise says.
namespace zib::grade {

// The flags of the installed module, as `pkg-config --cflags --libs zib` gives them;
// std::runtime_error when pkg-config does not find it.
std::vector<std::string> moduleFlags();

// The command that builds `sources` into `program`: the teacher's, each "{sources}" word
// replaced by the sources and each "{program}" word by the program, or else the compiler, the
// exercise's flags, the sources, "-o PROGRAM" and the module's flags. The paths are absolute,
// so that no file name can be taken for an option.
std::vector<std::string> buildCommand(const Exercise::Build& build,
                                      const std::vector<std::string>& flagsOfModule,
                                      const std::vector<std::string>& sources,
                                      const std::string& program);

struct BuildOutcome {
    bool built = false;
    std::vector<std::string> messages;  // the compiler's first lines when it failed
};

// Runs the command in `folder`, where the sources are.
BuildOutcome buildProgram(const std::vector<std::string>& command, const std::string& folder,
                          double timeLimit);

}  // namespace zib::grade
