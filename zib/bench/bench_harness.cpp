#include "bench_harness.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

}  // namespace

void compare(const std::string& name, int operations, const std::function<void()>& zibSide,
             const std::function<void()>& plainSide, int rounds) {
    zibSide();  // warm-up: caches, lazily built Tcl internals
    plainSide();
    std::vector<double> zib, plain;
    for (int round = 0; round < rounds; ++round) {
        zib.push_back(microseconds(zibSide) / operations);
        plain.push_back(microseconds(plainSide) / operations);
    }
    double zibMedian = median(zib), plainMedian = median(plain);
    std::printf("%s: zib %.3f us, plain Tcl %.3f us, ratio %.3f\n", name.c_str(), zibMedian,
                plainMedian, zibMedian / plainMedian);
    std::fflush(stdout);
}

void report(const std::string& name, double value, const std::string& unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

}  // namespace zib::bench
