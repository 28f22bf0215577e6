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

// How late sleeps wake on this machine, learnt from the waits' own sleeps: an estimate that
// one wake-up in ten exceeds. Spinning to cover the rarer, much later ones (a busy machine's)
// would cost more than it saves; those waits end late.
class WakeUpLateness {
  public:
    // How far ahead of its end a wait stops sleeping.
    double margin() const { return estimate_ * 1.25 + 10e-6; }

    // A later wake-up moves the estimate up about nine times as far as an earlier one moves it
    // down, so it settles where one in ten is later. Steps in proportion to the estimate
    // follow a machine from microseconds to milliseconds in some dozens of waits.
    void observe(double lateness) {
        estimate_ *= lateness > estimate_ ? 1.18 : 0.98;
        estimate_ = std::clamp(estimate_, 1e-6, 2 * largestSpin);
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
        bool slept = false;
        while (steadySeconds() < wakeUp) {
            if (sleepObserver) {
                sleepObserver();
            }
            sleepUntil(wakeUp);
            slept = true;
        }
        if (slept) {
            lateness.observe(steadySeconds() - wakeUp);
        }
    }
    while (steadySeconds() - start < seconds) {
    }
}

void testing::observeSleeps(std::function<void()> observer) { sleepObserver = std::move(observer); }

}  // namespace zib::platform
