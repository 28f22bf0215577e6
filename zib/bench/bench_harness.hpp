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

// Prints "NAME: zib X us, plain Tcl Y us, ratio R" for medians measured elsewhere; other
// figures give their own unit and as many decimals as their size needs.
void printComparison(const std::string& name, double zibValue, double plainValue,
                     const std::string& unit = "us", int decimals = 3);

// Prints "NAME: VALUE UNIT" for a single figure.
void report(const std::string& name, double value, const std::string& unit);

// The process's resident memory now, in kilobytes.
long long residentKilobytes();

// The processor time (user and system) the calling thread has used so far, in seconds. The
// thread's own, so that the toolkit's helper threads do not count against either side.
double threadCpuSeconds();

}  // namespace zib::bench
