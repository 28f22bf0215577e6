#pragma once

#include <string>

namespace zib::detail {

// What a failed handler was handling, for the line the event loop writes about it: the sequence
// it was registered for, quoted, and for an input event the kind of event that arrived, from
// Tk's type number ("%T"): "\"<Enter>\" (Enter event)". A learner who bound "<Enter>" for the
// Enter key learns from it that the pointer came in.
std::string handlerContext(const std::string& sequence, const std::string& tkType = {});

}  // namespace zib::detail
