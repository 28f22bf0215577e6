// A learner's animation paced by waits: half a second of rest, then a short step, again and
// again. A close request that arrives during a wait is handled at the next step.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.title = "Waiting"});
    zib::Zib pen(pool);
    for (int step = 0; step < 1000; ++step) {
        pen.wait(500);
        pen.move(5);
        pen.turn(10);
    }
    pool.ready();
}
