#include <algorithm>
#include <utility>

#include "platform.hpp"

// A wait sleeps until shortly before its end and spins from there: sleeping alone would end
// it late by however long the system takes to wake the thread, spinning alone keeps a core
// busy for the whole wait.
namespace zib::platform {

namespace {

// However late sleeps wake, spinning longer than this share of a wait, or than this time,
// would cost more processor time than a waiting program should; the wait ends late instead.
constexpr double largestSpinShare = 0.25;
constexpr double largestSpin = 500e-6;

// How late sleeps wake on this machine, learnt from the waits' own sleeps. A later wake-up
// than expected raises the estimate at once, earlier ones lower it step by step: after a stray
// delay the waits spin a little longer for a while, but keep their precision.
class WakeUpLateness {
  public:
    // How far ahead of its end a wait stops sleeping.
    double margin() const { return estimate_ * 1.25 + 10e-6; }

    void observe(double lateness) {
        lateness = std::min(lateness, 2 * largestSpin);  // beyond that, no spin is allowed
        if (lateness > estimate_) {
            estimate_ = lateness;
        } else {
            estimate_ += (lateness - estimate_) / 16;
        }
    }

  private:
    double estimate_ = 100e-6;  // until the first sleep: a desktop system's usual lateness
};

WakeUpLateness lateness;
std::function<void()> sleepObserver;

}  // namespace

void waitSeconds(double seconds) {
    if (!(seconds > 0)) {
        return;  // NaN too
    }
    const double start = steadySeconds();
    const double margin = lateness.margin();
    // A wait much shorter than a sleep's lateness is spun through: it costs little, and a sleep
    // would end it late. A slow machine's lateness never makes a millisecond wait spin.
    if (seconds >= std::min(2 * margin, largestSpin)) {
        const double wakeUp =
            start + seconds - std::min({margin, largestSpinShare * seconds, largestSpin});
        while (steadySeconds() < wakeUp) {
            if (sleepObserver) {
                sleepObserver();
            }
            sleepUntil(wakeUp);
        }
        lateness.observe(steadySeconds() - wakeUp);
    }
    while (steadySeconds() - start < seconds) {
    }
}

void testing::observeSleeps(std::function<void()> observer) { sleepObserver = std::move(observer); }

}  // namespace zib::platform
