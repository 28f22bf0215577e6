#pragma once

#include <stdexcept>
#include <string>

namespace zib {

// Text holds a character that ISO-8859-15 has no byte for (what read() hands back is
// ISO-8859-15). A std::range_error, the standard library's own kind for a failed character
// conversion, and deliberately not a ZibError: the caller's argument was fine, the typed text
// was not.
class EncodingError : public std::range_error {
  public:
    explicit EncodingError(const std::string& message) : std::range_error(message) {}
};

}  // namespace zib
