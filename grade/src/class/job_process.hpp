#pragma once

#include <string>
#include <vector>

// The commands `zib-grade class` runs for a class: compilers and the grader itself, each in a
// folder of its own. Nothing goes through a shell: the words are the program's arguments as
// they are.
namespace zib::grade {

struct JobOutcome {
    bool started = false;
    bool timedOut = false;
    int exitStatus = -1;  // when it ended by itself; -1 after a signal or a time-out
    std::string output;   // standard output
    std::string errors;   // standard error
};

// Runs `argv` (its first word looked up in PATH unless it holds a slash) in the folder
// `workFolder` with this process's environment, its standard input empty, and waits for its
// end, at most `timeLimit` seconds; then it is stopped with its process group.
JobOutcome runJob(const std::vector<std::string>& argv, const std::string& workFolder,
                  double timeLimit);

// The words of the first line of a tool's output, as a shell would split them: blanks part
// words, a backslash keeps the next character, quotes keep what is between them.
std::vector<std::string> shellWords(const std::string& text);

}  // namespace zib::grade
