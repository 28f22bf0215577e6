// A learner's program that takes the close request over before it draws, as the README shows,
// and closes the window itself: the square is filled orange once its fourth side is drawn.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.title = "Closing itself"});
    pool.listen("<Close>", [&](const zib::PoolEvent&) { pool.close(); });
    zib::Zib pen(pool);
    pen.setfill(true);
    pen.setfillcolor("orange");
    for (int side = 0; side < 4; ++side) {
        pen.move(100);
        pen.turn(90);
    }
    pool.ready();
}
