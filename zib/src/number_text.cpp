#include "number_text.hpp"

#include <cstdio>
#include <stdexcept>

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

double numberArgument(const Number& value, std::string_view operation, std::string_view argument) {
    try {
        return value.toDouble();
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(std::string(operation) + ": the " + std::string(argument) +
                                    " '" + value.text() + "' is no number");
    }
}

}  // namespace zib::detail
