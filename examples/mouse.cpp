// Drawing with the mouse: each click draws a line from the last point to the clicked one, a
// right click jumps there without drawing. The button "Clear" wipes the drawing after asking.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 500, .height = 400, .title = "Click to draw"});
    zib::Zib pen(pool);
    pen.setcolor("crimson");
    pen.setwidth(3);

    pool.listen("<Button-1>", [&](const zib::PoolEvent& event) {
        pen.moveto(*event.pos);  // pos: where the click was, in pool coordinates
    });
    pool.listen("<Button-3>", [&](const zib::PoolEvent& event) { pen.jumpto(*event.pos); });

    zib::Zib keeper(pool, false);  // invisible: it only holds the button
    keeper.jumpto(-200, 170);
    keeper.button("Clear", [&](const zib::PoolEvent&) {
        if (pen.message("question", "Clear the drawing?")) {
            pen.clear();
        }
    });

    // Closing the window asks first as well.
    pool.listen("<Close>", [&](const zib::PoolEvent&) {
        if (pen.message("confirm", "Really close?")) {
            pool.close();
        }
    });

    pool.ready();
    return 0;
}
