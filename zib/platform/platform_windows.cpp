#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

#include <algorithm>
#include <optional>

#include "platform.hpp"

namespace zib::platform {

namespace {

double clockShift = 0;  // moved only by tests

// Windows 10 from version 1803 knows this flag; older systems (and Wine) refuse it, and the
// timer then wakes on the system's clock tick instead.
constexpr DWORD highResolutionTimer = 0x00000002;

struct SleepTimer {
    HANDLE handle = nullptr;
    bool highResolution = false;
};

const SleepTimer& sleepTimer() {
    static const SleepTimer timer = [] {
        SleepTimer made;
        made.handle =
            CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
        made.highResolution = made.handle != nullptr;
        if (!made.handle) {
            made.handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        return made;
    }();
    return timer;
}

// The system's clock tick is 15.6 ms unless some program asks for a finer one: while an
// ordinary timer or Sleep waits, this one asks for 1 ms.
class FineClockTick {
  public:
    FineClockTick() { timeBeginPeriod(1); }
    ~FineClockTick() { timeEndPeriod(1); }
    FineClockTick(const FineClockTick&) = delete;
    FineClockTick& operator=(const FineClockTick&) = delete;
};

}  // namespace

std::string systemName() { return "Windows"; }

double clockSeconds() { return steadySeconds() + clockShift; }

double steadySeconds() {
    // The performance counter gives elapsed time with sub-microsecond resolution; counting from
    // the first reading keeps the fraction's precision.
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    static const LONGLONG start = [] {
        LARGE_INTEGER value;
        QueryPerformanceCounter(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start) / static_cast<double>(frequency);
}

void sleepUntil(double deadline) {
    // A far deadline (an endless wait) is approached a day at a time.
    const double remaining = std::min(deadline - steadySeconds(), 86400.0);
    if (!(remaining > 0)) {
        return;
    }
    const SleepTimer& timer = sleepTimer();
    std::optional<FineClockTick> tick;
    if (!timer.highResolution) {
        tick.emplace();
    }
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(remaining * 1e7);  // negative: relative, in 100 ns
    if (timer.handle && SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer.handle, INFINITE);
    } else {
        Sleep(static_cast<DWORD>(remaining * 1000));
    }
}

void testing::shiftClock(double seconds) { clockShift += seconds; }

}  // namespace zib::platform
