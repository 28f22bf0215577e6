#pragma once

#include <string>
#include <vector>

namespace zib::grade {

// `zib-grade run [OPTIONS] -- PROGRAM [ARGS]`: runs a learner's program as fast as the machine
// allows, gives it the scripted input once it waits in ready(), and keeps its drawing. 0 when
// the drawing was saved; 2 when the program could not be started, crashed, ended with an error
// it did not catch, reported an error it did not handle or ran past the time limit. Throws
// UsageError for a wrong command line.
int runCommand(const std::vector<std::string>& args);

}  // namespace zib::grade
