// The grader's benchmark drawing: a thousand moves of 100 px at speed "max" (or as many as the
// first argument says), each followed by a turn, the lines crossing over one another as a
// learner's loop might make them.
#include <cstdlib>

#include "zib/zib.hpp"

int main(int argc, char** argv) {
    const long moves = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    if (moves < 0 || moves > 10'000'000) {
        return 2;
    }
    zib::Pool pool({.width = 500, .height = 500, .title = "A thousand moves"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(-50, -80, false);
    for (long move = 0; move < moves; ++move) {
        pen.move(100);
        pen.turn(123);
    }
    pool.ready();
    return 0;
}
