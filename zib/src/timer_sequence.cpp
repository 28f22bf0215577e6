#include "timer_sequence.hpp"

#include <charconv>
#include <string_view>
#include <vector>

#include "zib/zib_error.hpp"

namespace zib::detail {

namespace {

std::string normalise(const std::string& seq) {
    constexpr std::string_view bareEnd = "Timer>";
    if (seq.ends_with(bareEnd)) {
        return seq.substr(0, seq.size() - 1) + "-0>";
    }
    return seq;
}

std::string_view withoutAngleBrackets(std::string_view text) {
    const std::size_t first = text.find_first_not_of("<>");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of("<>") - first + 1);
}

std::vector<std::string_view> splitAtDashes(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash - start));
        if (dash == std::string_view::npos) {
            return parts;
        }
        start = dash + 1;
    }
}

// Decimal digits with an optional plus sign. Converted here rather than by Tcl, which would
// read a leading zero as an octal number.
bool readMilliseconds(std::string_view text, long long& value) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

}  // namespace

std::string invalidSequenceMessage(const std::string& normalised) {
    return normalised + " is not a valid event-sequence";
}

TimerSequence parseTimerSequence(const std::string& seq) {
    TimerSequence timer;
    timer.normalised = normalise(seq);
    const std::vector<std::string_view> parts =
        splitAtDashes(withoutAngleBrackets(timer.normalised));
    std::string_view milliseconds;
    if (parts.size() == 3) {
        timer.modifier = parts[0];
        milliseconds = parts[2];
    } else if (parts.size() == 2) {
        timer.modifier = "Any";
        milliseconds = parts[1];
    } else {
        throw ZibError(invalidSequenceMessage(timer.normalised));
    }
    if (!readMilliseconds(milliseconds, timer.milliseconds)) {
        throw ZibError(invalidSequenceMessage(timer.normalised));
    }
    return timer;
}

}  // namespace zib::detail
