// A filled five-pointed star: its ten sides turn right at every point and left at every inner
// corner. With filling on, a figure whose last line ends where its first began becomes one
// filled polygon.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 400, .height = 400, .title = "Star"});
    zib::Zib pen(pool);
    pen.setcolor("navy");
    pen.setfillcolor({1.0, 0.84, 0.0});  // fractions: shares of 255, so this is gold
    pen.setfill(true);

    pen.jumpto(31, 43, false);  // a jump draws nothing; false: keep facing east
    for (int point = 0; point < 5; ++point) {
        pen.move(100);
        pen.turn(-144);  // negative: clockwise
        pen.move(100);
        pen.turn(72);
    }
    pen.jumpto(0, -170);
    pen.write("ten sides, one polygon");

    pool.ready();
    return 0;
}
