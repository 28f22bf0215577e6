#pragma once

#include <string_view>

namespace zib::platform {

// Writes `line` on the stream socket `descriptor` that a grader handed the program, then waits
// until the grader answers a line or closes its end. False when the socket takes no line (no
// socket, or its other end gone); then nothing is waited for. The descriptor stays open for the
// next time.
bool tellGraderAndWait(int descriptor, std::string_view line);

}  // namespace zib::platform
