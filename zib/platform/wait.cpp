#include <algorithm>
#include <utility>

#include "platform.hpp"

// A wait sleeps until shortly before its end and spins from there: sleeping alone would end
// it late by however long the system takes to wake the thread, spinning alone keeps a core
// busy for the whole wait.
namespace zib::platform {

namespace {

// The most a wait spins: a fifth of a short wait, and of a longer one 200 us and 2 % of it.
// That keeps a waiting program under a fifth of a core for millisecond waits and under a
// twentieth from ten milliseconds on, while a long wait can still afford to cover the
// occasional wake-up that comes a millisecond or more late (common in virtual machines, whose
// processors sleep deeper the longer they idle). A wake-up later than this ends the wait late.
double spinBudget(double seconds) { return std::min(0.2 * seconds, 200e-6 + 0.02 * seconds); }

// How late sleeps wake on this machine, learnt from the waits' own sleeps: an estimate that
// about one wake-up in a hundred exceeds, so that the spin that follows a sleep covers nearly
// all of them.
class WakeUpLateness {
  public:
    // How far ahead of its end a wait stops sleeping.
    double margin() const { return estimate_ * 1.2 + 10e-6; }

    // A later wake-up moves the estimate up by a fifth; an earlier one moves it down about a
    // hundredth as far, so that it settles where one wake-up in a hundred is later. Steps in
    // proportion to the estimate follow a machine from microseconds to milliseconds within
    // dozens of waits, and back within some hundreds.
    void observe(double lateness) {
        estimate_ *= lateness > estimate_ ? 1.2 : 0.99816;
        estimate_ = std::clamp(estimate_, 1e-6, 20e-3);
    }

  private:
    double estimate_ = 200e-6;  // until the first sleep: a desktop system's usual lateness
};

WakeUpLateness lateness;
constexpr double pauseStepSeconds = 0.05;
std::function<void()> sleepObserver;
std::function<void(double)> waitStandIn;

}  // namespace

void waitSeconds(double seconds) { waitSeconds(seconds, {}); }

void waitSeconds(double seconds, const std::function<void()>& step) {
    if (waitStandIn) {
        waitStandIn(seconds);
        return;
    }
    if (!(seconds > 0)) {
        return;  // NaN too
    }
    const double start = steadySeconds();
    const double margin = lateness.margin();
    // A wait much shorter than a sleep's lateness is spun through: it costs little, and a sleep
    // would end it late. A slow machine's lateness never makes a millisecond wait spin.
    if (seconds >= std::min(2 * margin, 500e-6)) {
        const double wakeUp = start + seconds - std::min(margin, spinBudget(seconds));
        bool slept = false;
        for (double now = steadySeconds(); now < wakeUp; now = steadySeconds()) {
            if (step) {
                step();
            }
            if (sleepObserver) {
                sleepObserver();
            }
            sleepUntil(step ? std::min(wakeUp, now + pauseStepSeconds) : wakeUp);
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

void testing::standInForWaits(std::function<void(double)> standIn) {
    waitStandIn = std::move(standIn);
}

}  // namespace zib::platform
