#include "grader_channel.hpp"

namespace zib::platform {

// The grader runs programs on Linux only: a Windows program has no grader to show its window to.
bool tellGraderAndWait(int, std::string_view) { return false; }

}  // namespace zib::platform
