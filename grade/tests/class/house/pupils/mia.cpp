// Mia: the knob always at the same place.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 400, .height = 400, .title = "House"});
    zib::Zib pen(pool);
    pen.setfill(true);
    pen.setfillcolor("blue");
    for (int side = 0; side < 4; ++side) {
        pen.move(100);
        pen.turn(90);
    }
    pen.jumpto(0, 100);
    pen.moveto(50, 150);
    pen.moveto(100, 100);
    pen.jumpto(0, -30);
    pen.write("Home");
    pen.setvisible(false);
    pen.setfill(false);
    pool.listen("<d>", [&](const zib::PoolEvent&) {
        pen.jumpto(40, 0);
        pen.moveto(40, 40);
        pen.moveto(60, 40);
        pen.moveto(60, 0);
    });
    pool.listen("<Button-1>", [&](const zib::PoolEvent&) {
        pen.jumpto(70, 20);
        pen.setcolor("yellow");
        pen.dot(8);
    });
    pool.ready();
}
