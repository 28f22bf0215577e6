#pragma once

#include <functional>
#include <string>

namespace zib::bench {

// Times `zibSide` and `plainSide` (each doing `operations` operations) in alternating rounds and
// prints "NAME: zib X us, plain Tcl Y us, ratio R" from the per-operation medians. Alternating
// keeps a drifting machine from favouring either side.
void compare(const std::string& name, int operations, const std::function<void()>& zibSide,
             const std::function<void()>& plainSide, int rounds = 15);

// Prints "NAME: VALUE UNIT" for a single figure.
void report(const std::string& name, double value, const std::string& unit);

}  // namespace zib::bench
