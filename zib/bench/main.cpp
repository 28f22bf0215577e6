#include "zib/pool.hpp"

namespace zib::bench {
void benchBridge(Pool& pool);
}

// Benchmarks of the module against plain Tcl/Tk doing the same canvas work in the same run.
int main() {
    zib::Pool pool;
    zib::bench::benchBridge(pool);
    return 0;
}
