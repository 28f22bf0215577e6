// The grader's benchmark drawing: a thousand moves of 100 px at speed "max", each followed by a
// turn, the lines crossing over one another as a learner's loop might make them.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 500, .height = 500, .title = "A thousand moves"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(-50, -80, false);
    for (int move = 0; move < 1000; ++move) {
        pen.move(100);
        pen.turn(123);
    }
    pool.ready();
    return 0;
}
