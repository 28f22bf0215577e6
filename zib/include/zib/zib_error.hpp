#pragma once

#include <stdexcept>
#include <string>

namespace zib {

// The module's own refusal of an argument; what() is exactly the English message text.
// Failures of Tk itself arrive as zib::TkError instead.
class ZibError : public std::runtime_error {
  public:
    explicit ZibError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zib
