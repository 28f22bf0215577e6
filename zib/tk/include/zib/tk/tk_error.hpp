#pragma once

#include <stdexcept>
#include <string>

namespace zib {

/// A failure reported by Tcl/Tk itself (an unreadable image, a rejected event sequence, a
/// destroyed window). It carries Tk's own message and is deliberately not a ZibError: the
/// module's own refusals and the toolkit's failures stay distinguishable for callers. Uncaught
/// (unless it is a WindowClosedError), it ends the program with exit status 1 and the one line
/// "zib: toolkit error: " and the message on standard error.
/// @ingroup pool
class TkError : public std::runtime_error {
  public:
    /// An error with Tk's message text.
    explicit TkError(const std::string& message) : std::runtime_error(message) {}
};

/// The toolkit's failure of an operation whose window is gone: the person closed it, or the
/// program did with Pool::close(). It is a TkError, so whatever catches those catches this too.
/// A program that lets it go uncaught ends quietly with exit status 0 after one line on standard
/// error, as it would had the window closed at the end: closing the window is how most
/// programs end. A handler that meets it ends without a report.
///
///     try { turtle.move(100); } catch (const zib::WindowClosedError&) { /* save and stop */ }
/// @ingroup pool
class WindowClosedError : public TkError {
  public:
    /// The error with its one message, "the pool's window was closed".
    WindowClosedError() : TkError("the pool's window was closed") {}
};

}  // namespace zib
