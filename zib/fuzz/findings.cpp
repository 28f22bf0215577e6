#include "findings.hpp"

#include <cstdio>
#include <cstdlib>

namespace zib::fuzz {

void finding(const std::string& what) {
    std::fprintf(stderr, "\n==zib_api_fuzzer== FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace zib::fuzz
