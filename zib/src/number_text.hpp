#pragma once

#include <string>
#include <string_view>

#include "zib/number.hpp"

namespace zib::detail {

// How the module's messages write a fraction: up to 12 significant digits, with ".0" added
// when nothing shows it is a fraction ("11.0 is no valid speed").
std::string fractionText(double value);

// The value of a number argument of an operation. A text that is no number throws
// std::invalid_argument, the ordinary conversion error, naming the operation and the argument:
// "setfont(): the size 'bold' is no number".
double numberArgument(const Number& value, std::string_view operation, std::string_view argument);

}  // namespace zib::detail
