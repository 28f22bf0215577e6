#pragma once

#include <string>
#include <vector>

// The README's commands as the check runs them: each block that a user is meant to copy stands
// after a line `<!-- checked: NAME -->` (invisible where the README is shown), so the check
// reads the very lines a user reads.
namespace zib::testing {

// The lines of the fenced code block right after the marker of `name`. Throws
// std::runtime_error when the marker or its block is missing: a README that lost a block must
// fail the check, not pass it with nothing run.
std::vector<std::string> readmeBlock(const std::string& readme, const std::string& name);

}  // namespace zib::testing
