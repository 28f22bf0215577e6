#pragma once

#include <string>

// The few facilities that differ by operating system. Each has one source per platform; the
// build compiles only the one that fits, so no platform header leaks into the module.
namespace zib::platform {

// The operating system's name as the platform reports it: "Linux", "Windows", "Darwin", ...
std::string systemName();

// Seconds as a fraction: the wall clock on Linux; on Windows a high-resolution count of seconds
// since its first reading; elsewhere the processor time used by the program.
double clockSeconds();

}  // namespace zib::platform
