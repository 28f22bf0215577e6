// Greta: never gets to ready().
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
    volatile int spin = 0;
    while (true) {
        spin = spin + 1;
    }
}
