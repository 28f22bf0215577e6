#pragma once

namespace zib {

inline constexpr const char* ZIBVERSION = "0.82";
inline constexpr const char* ZIBDATE = "28.10.2008";

// Fixed once when the module loads, from the operating system's own name ("Linux",
// "Windows"); on any other system both are false.
extern const bool OS_LINUX;
extern const bool OS_WINDOWS;

}  // namespace zib
