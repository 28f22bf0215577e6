#pragma once

#include <functional>
#include <string>

// The few facilities that differ by operating system. Each has one source per platform; the
// build compiles only the one that fits, so no platform header leaks into the module.
namespace zib::platform {

// The operating system's name as the platform reports it: "Linux", "Windows", "Darwin", ...
std::string systemName();

// Seconds as a fraction: the wall clock on Linux; on Windows a high-resolution count of seconds
// since its first reading; elsewhere the processor time used by the program.
double clockSeconds();

// Seconds from an arbitrary origin on a clock that only runs forward at a steady rate, whatever
// happens to the system clock: what waits measure.
double steadySeconds();

// Returns once `seconds` have passed on the steady clock; nothing else runs meanwhile. It sleeps
// through most of the time and spins only the last short stretch, so it ends about as
// precisely as a busy wait at a small part of its processor time. Zero, negative and NaN
// return at once.
void waitSeconds(double seconds);
// The same in pause steps: `step` runs before each sleep, and no sleep lasts longer than 50 ms,
// so that a wait notices what happens meanwhile within one step. An exception from `step` ends
// the wait. The spin at the end takes no step.
void waitSeconds(double seconds, const std::function<void()>& step);

// Sleeps until the steady clock reaches `deadline` or a little later, or returns earlier when
// the system cuts the sleep short; the caller decides whether to sleep again.
void sleepUntil(double deadline);

// Seams for tests, which can neither watch a thread sleep nor set the system clock.
namespace testing {

// Runs `observer` (when not empty) just before each sleep of a wait.
void observeSleeps(std::function<void()> observer);

// Takes the place of every wait (when not empty): it is handed the seconds asked for, and the
// wait returns at once. Tests add up the pauses that animations ask for without a clock.
void standInForWaits(std::function<void(double seconds)> standIn);

// Moves what clockSeconds() reads by `seconds`, as setting the system clock would.
void shiftClock(double seconds);

}  // namespace testing

}  // namespace zib::platform
