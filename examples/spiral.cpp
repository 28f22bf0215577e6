// A spiral in the colours of the rainbow: every side a little longer than the one before,
// every side in the next colour.
#include <array>

#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 500, .height = 500, .title = "Spiral", .bgcolor = "black"});
    zib::Zib pen(pool);
    pen.setspeed(8);
    pen.setwidth(3);

    const std::array<zib::ColorValue, 6> rainbow = {"red",   "orange", "yellow",
                                                    "green", "blue",   "purple"};
    for (int side = 0; side < 60; ++side) {
        pen.setcolor(rainbow[side % rainbow.size()]);
        pen.move(4 * side);  // longer and longer: the lines wind outwards
        pen.turn(59);        // a little less than a sixth of a turn: the spiral twists
    }
    pen.setvisible(false);

    pool.ready();
    return 0;
}
