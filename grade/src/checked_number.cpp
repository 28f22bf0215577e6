#include "checked_number.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zib::grade {

std::optional<double> numberIn(std::string_view text, double low, double high) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc() || stop != end || !std::isfinite(value) ||
        value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> wholeNumberIn(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> wholeValueIn(double value, long long low, long long high) {
    // Compared as doubles first: only a value known to fit is converted.
    if (!std::isfinite(value) || value != std::floor(value) || value < static_cast<double>(low) ||
        value > static_cast<double>(high)) {
        return std::nullopt;
    }
    return static_cast<long long>(value);
}

}  // namespace zib::grade
