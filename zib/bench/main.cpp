#include "zib/pool.hpp"

namespace zib::bench {
void benchBridge(Pool& pool);
void benchAgents(Pool& pool);
}  // namespace zib::bench

// Benchmarks of the module against plain Tcl/Tk doing the same canvas work in the same run.
int main() {
    zib::Pool pool;
    zib::bench::benchBridge(pool);
    zib::bench::benchAgents(pool);
    return 0;
}
