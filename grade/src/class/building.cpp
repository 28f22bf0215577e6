#include "building.hpp"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "job_process.hpp"
#include "report_text.hpp"

namespace zib::grade {

namespace {

constexpr std::size_t compilerLines = 12;  // of a failed build, in the reports

}  // namespace

std::vector<std::string> moduleFlags() {
    const JobOutcome asked = runJob({"pkg-config", "--cflags", "--libs", "zib"},
                                    std::filesystem::current_path().string(), 30);
    if (!asked.started || asked.exitStatus != 0) {
        throw std::runtime_error(
            "pkg-config does not find the module zib (" + oneLine(asked.errors) +
            "): install it, set PKG_CONFIG_PATH, or give the exercise a build \"command\"");
    }
    return shellWords(asked.output);
}

std::vector<std::string> buildCommand(const Exercise::Build& build,
                                      const std::vector<std::string>& flagsOfModule,
                                      const std::vector<std::string>& sources,
                                      const std::string& program) {
    std::vector<std::string> command;
    if (build.command.empty()) {
        command.push_back(build.compiler);
        command.insert(command.end(), build.flags.begin(), build.flags.end());
        command.insert(command.end(), sources.begin(), sources.end());
        command.push_back("-o");
        command.push_back(program);
        command.insert(command.end(), flagsOfModule.begin(), flagsOfModule.end());
        return command;
    }
    for (const std::string& word : build.command) {
        if (word == "{sources}") {
            command.insert(command.end(), sources.begin(), sources.end());
        } else if (word == "{program}") {
            command.push_back(program);
        } else {
            command.push_back(word);
        }
    }
    return command;
}

BuildOutcome buildProgram(const std::vector<std::string>& command, const std::string& folder,
                          double timeLimit) {
    const std::string program = command.empty() ? "" : command.front();
    const JobOutcome ran = runJob(command, folder, timeLimit);
    BuildOutcome outcome;
    if (!ran.started) {
        outcome.messages.push_back("the build could not be started: " + oneLine(ran.errors));
        return outcome;
    }
    if (ran.timedOut) {
        outcome.messages.push_back("the build ran past its time limit and was stopped");
        return outcome;
    }
    // The compiler names the copies by their paths; the pupil knows them by their names.
    std::string said = ran.errors + ran.output;
    const std::string prefix = folder + "/";
    for (std::size_t at; (at = said.find(prefix)) != std::string::npos;) {
        said.erase(at, prefix.size());
    }
    const std::vector<std::string> lines = firstLines(said, compilerLines);
    if (ran.exitStatus == 0) {
        outcome.built = true;
        return outcome;
    }
    outcome.messages = lines;
    if (outcome.messages.empty()) {
        outcome.messages.push_back(program + " failed with exit status " +
                                   std::to_string(ran.exitStatus));
    }
    return outcome;
}

}  // namespace zib::grade
