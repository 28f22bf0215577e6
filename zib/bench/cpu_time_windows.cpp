#include <windows.h>

#include "bench_harness.hpp"

namespace zib::bench {

double threadCpuSeconds() {
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) {
        return 0;
    }
    auto seconds = [](const FILETIME& time) {  // counted in 100 ns
        const ULONGLONG ticks =
            (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return static_cast<double>(ticks) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

}  // namespace zib::bench
