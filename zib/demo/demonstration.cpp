#include "demonstration.hpp"

#include <ostream>

#include "zib/agent.hpp"
#include "zib/constants.hpp"

namespace zib::demo {

void printBanner(std::ostream& out) {
    out << '\n' << "Zib version " << ZIBVERSION << '\n' << "Date: " << ZIBDATE << std::endl;
}

namespace {

// One filled square of side d, starting at the walker's position and running east first.
void drawrect(Zib& rect, const Zib& walker, double d, const std::function<double()>& random) {
    rect.setpos(walker.getpos());
    rect.setcolor({random(), random(), random()});
    rect.setfillcolor({random(), random(), random()});
    for (int side = 0; side < 4; ++side) {
        rect.move(d);
        rect.turn(90);
    }
}

}  // namespace

void demonstrate(Pool& pool, const std::function<double()>& random) {
    Zib zib(pool, false);
    zib.setshape("zib");
    zib.setcolor("darkgreen");
    zib.setbodycolor("green");
    zib.setpos({140, -150});
    zib.setvisible(true);

    Zib rect(pool, false);
    rect.setanimate(false);
    rect.setfill(true);

    for (int k = 1; k <= 15; ++k) {
        zib.turn(16);
        zib.jump(6 * k);
        drawrect(rect, zib, 6 * k, random);
    }

    zib.home();
    zib.setwidth(6);
    zib.circle(-70);
    zib.turn(90);
    zib.jump(-70);

    zib.setbodycolor("red");
    zib.setspeed(1);
    zib.turn(360);
    zib.setbodycolor("green");
}

}  // namespace zib::demo
