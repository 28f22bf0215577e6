#pragma once

#include <string>

namespace zib::detail {

// How the module's messages write a fraction: up to 12 significant digits, with ".0" added
// when nothing shows it is a fraction ("11.0 is no valid speed").
std::string fractionText(double value);

}  // namespace zib::detail
