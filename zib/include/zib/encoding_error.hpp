#pragma once

#include <stdexcept>
#include <string>

namespace zib {

/// Text holds a character that ISO-8859-15 has no byte for: thrown by Zib::read(), whose result
/// is ISO-8859-15. A std::range_error, the standard library's own kind for a failed character
/// conversion, and deliberately not a ZibError: the caller's argument was fine, the typed text
/// was not. Uncaught, it ends the program with exit status 1 and the one line
/// "zib: encoding error: " and the message on standard error.
/// @ingroup dialogs
class EncodingError : public std::range_error {
  public:
    /// An error with the given message text.
    explicit EncodingError(const std::string& message) : std::range_error(message) {}
};

}  // namespace zib
