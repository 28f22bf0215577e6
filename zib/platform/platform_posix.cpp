#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform.hpp"

namespace zib::platform {

namespace {

double clockShift = 0;  // moved only by tests

}  // namespace

std::string systemName() {
    utsname names{};
    return uname(&names) == 0 ? std::string(names.sysname) : std::string();
}

double clockSeconds() {
    static const bool wallClock = systemName() == "Linux";
    if (wallClock) {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count() + clockShift;
    }
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC + clockShift;
}

double steadySeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void sleepUntil(double deadline) {
    // A deadline beyond any time_t (an endless wait) is approached a day at a time.
    deadline = std::min(deadline, steadySeconds() + 86400);
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline);
    until.tv_nsec = static_cast<long>((deadline - static_cast<double>(until.tv_sec)) * 1e9);
    // On the same clock the wait measures, as an absolute time: a signal that cuts the sleep
    // short leaves the deadline as it was for the caller's next sleep.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

void testing::shiftClock(double seconds) { clockShift += seconds; }

}  // namespace zib::platform
