#include <windows.h>

#include "platform.hpp"

namespace zib::platform {

std::string systemName() { return "Windows"; }

double clockSeconds() {
    // The performance counter gives elapsed time with sub-microsecond resolution; counting from
    // the first reading keeps the fraction's precision.
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    static const LONGLONG start = [] {
        LARGE_INTEGER value;
        QueryPerformanceCounter(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start) / static_cast<double>(frequency);
}

}  // namespace zib::platform
