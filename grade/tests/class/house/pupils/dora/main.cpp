// Dora: the house in a file of its own.
#include "house.hpp"
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 400, .height = 400, .title = "House"});
    zib::Zib pen(pool);
    drawHouse(pen);
    pen.setfill(false);
    pool.listen("<d>", [&](const zib::PoolEvent&) {
        pen.jumpto(40, 0);
        pen.moveto(40, 40);
        pen.moveto(60, 40);
        pen.moveto(60, 0);
    });
    pool.listen("<Button-1>", [&](const zib::PoolEvent& event) {
        pen.jumpto(*event.pos);
        pen.setcolor("yellow");
        pen.dot(8);
    });
    pool.ready();
}
