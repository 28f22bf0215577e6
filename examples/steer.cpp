// Steering with the arrow keys: Up draws a step forward, Down a step back, Left and Right
// turn. The space bar lifts the pen or puts it down again.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 500, .height = 400, .title = "Steer with the arrow keys"});
    zib::Zib turtle(pool);
    turtle.setshape("turtle");
    turtle.setcolor("darkgreen");
    turtle.setwidth(2);
    bool penDown = true;

    pool.listen("<Up>", [&](const zib::PoolEvent&) {
        if (penDown) {
            turtle.move(20);  // draws
        } else {
            turtle.jump(20);  // moves without drawing
        }
    });
    pool.listen("<Down>", [&](const zib::PoolEvent&) {
        if (penDown) {
            turtle.move(-20);
        } else {
            turtle.jump(-20);
        }
    });
    pool.listen("<Left>", [&](const zib::PoolEvent&) { turtle.turn(15); });
    pool.listen("<Right>", [&](const zib::PoolEvent&) { turtle.turn(-15); });
    pool.listen("<space>", [&](const zib::PoolEvent&) { penDown = !penDown; });

    pool.ready();
    return 0;
}
