#pragma once

#include <future>

// Two pieces of work that share nothing they write, done at the same time on a big drawing: the
// grader is timed on two cores, and a thread costs more than a small drawing's work.
namespace zib::grade {

// Runs `first` on a thread of its own while `second` runs on this one when `worthIt`, else one
// after the other; either way both are done when it returns, and an exception of either reaches
// the caller (the second's when both throw).
template <typename First, typename Second>
void bothAtOnce(bool worthIt, First&& first, Second&& second) {
    if (!worthIt) {
        first();
        second();
        return;
    }
    std::future<void> other = std::async(std::launch::async, std::forward<First>(first));
    second();  // when it throws, the future waits for the other as it goes
    other.get();
}

}  // namespace zib::grade
