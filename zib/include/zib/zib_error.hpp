#pragma once

#include <stdexcept>
#include <string>

namespace zib {

/// The module's own refusal of an argument: what() is exactly the English message text, such as
/// "'reed' is no valid color". A refused operation changes nothing. Failures of Tk itself (an
/// unreadable image file, an event sequence Tk rejects, a closed window) arrive as zib::TkError
/// instead. Uncaught, it ends the program with its message as the one line
/// "zib: 'reed' is no valid color" on standard error and exit status 1.
///
///     try { turtle.setcolor("reed"); } catch (const zib::ZibError& e) { std::puts(e.what()); }
/// @ingroup pool
class ZibError : public std::runtime_error {
  public:
    /// An error with the given message text.
    explicit ZibError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zib
