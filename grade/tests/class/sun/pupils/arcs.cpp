// The circle as two half arcs.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 300, .height = 300, .title = "Sun"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(0, -50);
    pen.circle(50, 180);
    pen.circle(50, 180);
    pen.jumpto(0, 0);
    pen.dot(10);
    pen.setvisible(false);
    pool.ready();
}
