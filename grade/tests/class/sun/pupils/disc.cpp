// The dot as a filled circle of radius 5, 2 px wide.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 300, .height = 300, .title = "Sun"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(0, -50);
    pen.circle(50);
    pen.setwidth(2);
    pen.setfill(true);
    pen.setfillcolor("black");
    pen.jumpto(0, -5);
    pen.circle(5);
    pen.setvisible(false);
    pool.ready();
}
