#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zib::bench {

// One workload of a comparison: `work` is timed, `reset` (if any) runs untimed after it and
// puts things back for the next round.
struct Side {
    std::function<void()> work;
    std::function<void()> reset = {};
};

// Times every side (each doing `operations` operations) in alternating rounds, after one
// untimed warm-up round, and gives the per-operation medians in microseconds. Alternating keeps
// a drifting machine from favouring any side.
std::vector<double> medians(int operations, const std::vector<Side>& sides, int rounds = 15);

// Times `zibSide` and `plainSide` as `medians` does and prints
// "NAME: zib X us, plain Tcl Y us, ratio R".
void compare(const std::string& name, int operations, const std::function<void()>& zibSide,
             const std::function<void()>& plainSide, int rounds = 15);

// The same workload of the module at a large and a small size (100 agents and 1, say), with
// the plain Tcl side as reference for both. Prints a comparison line for each size,
// "NAME, LARGE: ..." and "NAME, SMALL: ...", then "NAME, LARGE against SMALL: R x".
void compareSizes(const std::string& name, const std::string& largeLabel,
                  const std::string& smallLabel, int operations, const Side& large,
                  const Side& small, const Side& plain, int rounds = 15);

// Prints "NAME: zib X us, plain Tcl Y us, ratio R" for medians measured elsewhere.
void printComparison(const std::string& name, double zibMicroseconds, double plainMicroseconds);

// Prints "NAME: VALUE UNIT" for a single figure.
void report(const std::string& name, double value, const std::string& unit);

// The process's resident memory now, in kilobytes.
long long residentKilobytes();

}  // namespace zib::bench
