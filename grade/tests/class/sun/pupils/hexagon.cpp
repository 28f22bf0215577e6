// A hexagon for the circle.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 300, .height = 300, .title = "Sun"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(50, 0);
    pen.turn(120);
    for (int side = 0; side < 6; ++side) {
        pen.move(50);
        pen.turn(60);
    }
    pen.jumpto(0, 0);
    pen.dot(10);
    pen.setvisible(false);
    pool.ready();
}
