#pragma once

#include <stdexcept>
#include <string>

namespace zib {

// A failure reported by Tcl/Tk itself (an unreadable image, a rejected event sequence, a
// destroyed window). It carries Tk's own message and is deliberately not a ZibError: the
// module's own refusals and the toolkit's failures stay distinguishable for callers.
class TkError : public std::runtime_error {
  public:
    explicit TkError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zib
