// A tree grown by recursion: every branch carries two smaller ones, 2,047 branches in all.
// Drawn step by step it would take minutes to watch; with the pool's autoupdate off it is
// drawn without showing a step, and one update shows the whole tree at once.
#include "zib/zib.hpp"

// Draws a branch and everything that grows on it, and comes back to where it began.
void branch(zib::Zib& pen, double length, int depth) {
    pen.setwidth(1 + depth / 3);
    pen.setcolor(depth <= 2 ? "forestgreen" : "sienna");
    pen.move(length);
    if (depth > 1) {
        pen.turn(25);
        branch(pen, 0.72 * length, depth - 1);  // the left one
        pen.turn(-50);
        branch(pen, 0.72 * length, depth - 1);  // the right one
        pen.turn(25);
    }
    pen.jump(-length);  // back down, drawing nothing
}

int main() {
    zib::Pool pool({.width = 600, .height = 500, .title = "Tree"});
    zib::Zib pen(pool);
    pen.jumpto(0, -230, false);
    pen.setangle(90);  // upwards

    pool.setautoupdate(false);  // from here on, no step is shown
    branch(pen, 110, 11);
    pool.update();  // the whole tree at once

    pool.ready();
    return 0;
}
