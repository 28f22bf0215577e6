// A circle of radius 53.
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 300, .height = 300, .title = "Sun"});
    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.jumpto(0, -53);
    pen.circle(53);
    pen.jumpto(0, 0);
    pen.dot(10);
    pen.setvisible(false);
    pool.ready();
}
