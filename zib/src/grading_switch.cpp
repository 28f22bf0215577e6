#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "grading.hpp"
#include "zib/zib_error.hpp"

namespace zib::detail::grading {

// The only place that reads the switch.
GradingPlan* plan() {
    static std::optional<GradingPlan> read = []() -> std::optional<GradingPlan> {
        const char* text = std::getenv(GRADE_SWITCH);
        if (text == nullptr) {
            return std::nullopt;
        }
        try {
            return GradingPlan::fromText(text);
        } catch (const ZibError& error) {
            // Then the program runs as it always does; whoever set the switch learns why.
            std::cerr << "zib: " << GRADE_SWITCH << " is ignored. " << error.what() << std::endl;
            return std::nullopt;
        }
    }();
    return read ? &*read : nullptr;
}

bool fastPace() {
    const GradingPlan* current = plan();
    return current != nullptr && current->fast;
}

bool handlersDue() {
    if (!fastPace()) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    const Clock::time_point now = Clock::now();
    if (now - last < std::chrono::milliseconds(20)) {
        return false;
    }
    last = now;
    return true;
}

}  // namespace zib::detail::grading
