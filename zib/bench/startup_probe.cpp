#include <cstdio>

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Started by the benchmark: makes a pool and says "mapped" as soon as its canvas is mapped.
int main() {
    zib::Pool pool;
    while (!pool.app()->call({"winfo", "ismapped", pool.path()}).toBool()) {
        pool.app()->update();
    }
    std::puts("mapped");
    std::fflush(stdout);
    return 0;
}
