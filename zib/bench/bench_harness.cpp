#include "bench_harness.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

namespace zib::bench {

namespace {

double microseconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void runUntimed(const Side& side) {
    side.work();
    if (side.reset) {
        side.reset();
    }
}

}  // namespace

std::vector<double> medians(int operations, const std::vector<Side>& sides, int rounds) {
    for (const Side& side : sides) {
        runUntimed(side);  // warm-up: caches, lazily built Tcl internals
    }
    std::vector<std::vector<double>> times(sides.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            times[i].push_back(microseconds(sides[i].work) / operations);
            if (sides[i].reset) {
                sides[i].reset();
            }
        }
    }
    std::vector<double> result;
    for (const std::vector<double>& sideTimes : times) {
        result.push_back(median(sideTimes));
    }
    return result;
}

void printComparison(const std::string& name, double zibValue, double plainValue,
                     const std::string& unit, int decimals) {
    std::printf("%s: zib %.*f %s, plain Tcl %.*f %s, ratio %.3f\n", name.c_str(), decimals,
                zibValue, unit.c_str(), decimals, plainValue, unit.c_str(), zibValue / plainValue);
    std::fflush(stdout);
}

void compare(const std::string& name, int operations, const std::function<void()>& zibSide,
             const std::function<void()>& plainSide, int rounds) {
    std::vector<double> result = medians(operations, {{zibSide}, {plainSide}}, rounds);
    printComparison(name, result[0], result[1]);
}

void compareSizes(const std::string& name, const std::string& largeLabel,
                  const std::string& smallLabel, int operations, const Side& large,
                  const Side& small, const Side& plain, int rounds) {
    std::vector<double> result = medians(operations, {large, small, plain}, rounds);
    printComparison(name + ", " + largeLabel, result[0], result[2]);
    printComparison(name + ", " + smallLabel, result[1], result[2]);
    report(name + ", " + largeLabel + " against " + smallLabel, result[0] / result[1], "x");
}

void report(const std::string& name, double value, const std::string& unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

long long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace zib::bench
