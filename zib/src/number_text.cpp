#include "number_text.hpp"

#include <cstdio>

namespace zib::detail {

std::string fractionText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.12g", value);
    std::string text = buffer;
    if (text.find_first_of(".eEni") == std::string::npos) {  // no point, exponent, inf or nan
        text += ".0";
    }
    return text;
}

}  // namespace zib::detail
