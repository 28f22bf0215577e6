// The sun of the class tests: a circle of radius 50 round the origin with a dot in its middle.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 300, .height = 300, .title = "Sun"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(0, -50);
    pen.circle(50);
    pen.jumpto(0, 0);
    pen.dot(10);
    pen.setvisible(false);
    pool.ready();
}
