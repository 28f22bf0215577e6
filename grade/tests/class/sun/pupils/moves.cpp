// The circle as 360 short moves, from its top and clockwise.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 300, .height = 300, .title = "Sun"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(0, 50);
    for (int step = 0; step < 360; ++step) {
        pen.move(2 * 3.14159265 * 50 / 360);
        pen.turn(-1);
    }
    pen.jumpto(0, 0);
    pen.dot(10);
    pen.setvisible(false);
    pool.ready();
}
