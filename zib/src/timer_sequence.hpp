#pragma once

#include <string>

namespace zib::detail {

// A timer form of listen() taken apart: "<Control-Timer-100>" is the modifier "Control" and
// 100 ms, "<Timer-500>" the modifier "Any" and 500 ms; "<Timer>" and "<Control-Timer>" mean
// 0 ms.
struct TimerSequence {
    std::string normalised;  // the form that error messages show: "<Timer>" as "<Timer-0>"
    std::string modifier;
    long long milliseconds = 0;
};

// Throws ZibError "%s is not a valid event-sequence" when `seq` does not follow the grammar.
TimerSequence parseTimerSequence(const std::string& seq);

// The message of every refused timer form.
std::string invalidSequenceMessage(const std::string& normalised);

}  // namespace zib::detail
