#pragma once

#include <string>
#include <vector>

namespace zib::grade {

// `zib-grade compare REFERENCE PUPIL [OPTIONS]`: says what differs between two saved drawings
// and draws the picture of it. 0 when they are equal, 1 when they differ; throws UsageError for
// a wrong command line and std::runtime_error for a file it cannot read or write.
int compareCommand(const std::vector<std::string>& args);

}  // namespace zib::grade
