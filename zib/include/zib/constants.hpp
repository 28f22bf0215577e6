#pragma once

namespace zib {

/// The module's version, "0.82", as the demonstration's banner shows it.
/// @ingroup pool
inline constexpr const char* ZIBVERSION = "0.82";
/// The date of the module's version, "28.10.2008".
/// @ingroup pool
inline constexpr const char* ZIBDATE = "28.10.2008";

/// True on Linux: pool sizes are the widget's minus 2 pixels, the wheel arrives as buttons 4 and
/// 5, sound files play through an outside player. Fixed when the module loads.
/// @ingroup pool
extern const bool OS_LINUX;
/// True on Windows: pool sizes are the widget's minus 4 pixels, sound files play through the
/// system. Fixed when the module loads; on a system that is neither, both flags are false.
/// @ingroup pool
extern const bool OS_WINDOWS;

}  // namespace zib
