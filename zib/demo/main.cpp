#include "zib/pool.hpp"

// The module run as a program by itself. For now it opens an empty pool and waits until the
// window is closed.
int main() {
    zib::Pool pool;
    pool.ready();
    return 0;
}
