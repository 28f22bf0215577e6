#include "zib/number.hpp"

#include <charconv>
#include <stdexcept>

#include "number_text.hpp"

namespace zib {

double Number::toDouble() const {
    if (const auto* whole = std::get_if<long long>(&value_)) {
        return static_cast<double>(*whole);
    }
    if (const auto* fraction = std::get_if<double>(&value_)) {
        return *fraction;
    }
    const std::string& raw = text();
    const auto first = raw.find_first_not_of(" \t\n\r\f\v");
    const auto last = raw.find_last_not_of(" \t\n\r\f\v");
    double value = 0;
    if (first != std::string::npos) {
        const char* begin = raw.data() + first;
        const char* end = raw.data() + last + 1;
        if (*begin == '+') {
            ++begin;  // from_chars takes no plus sign; "+3" is a number all the same
        }
        auto [stop, error] = std::from_chars(begin, end, value);
        if (error == std::errc() && stop == end) {
            return value;
        }
    }
    throw std::invalid_argument("could not convert string to float: '" + raw + "'");
}

std::string Number::str() const {
    if (const auto* whole = std::get_if<long long>(&value_)) {
        return std::to_string(*whole);
    }
    if (const auto* fraction = std::get_if<double>(&value_)) {
        return detail::fractionText(*fraction);
    }
    return text();
}

}  // namespace zib
