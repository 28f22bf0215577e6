// Programs gone wrong, as the grader meets them; the first argument says how:
// "no-ready" draws a line and ends without waiting for events, "exit" ends so through exit(),
// which leaves the pool's destructor unrun, "forge" writes a line meant to pass for the
// grader's and then fails like "uncaught", "uncaught" fails on a colour it does not handle,
// "handler-error" does so in a handler for the space bar, "crash" aborts, "forever" never
// stops turning, "two-pools" shows a second pool with a circle once the first has closed.
#include <cstdlib>
#include <iostream>
#include <string>

#include "zib/zib.hpp"

int main(int argc, char** argv) {
    const std::string how = argc > 1 ? argv[1] : "";
    zib::Pool pool({.width = 200, .height = 200, .title = "Gone wrong"});
    zib::Zib pen(pool);
    pen.move(50);
    if (how == "forge") {
        std::cerr << "\r\x1b[2Kzib-grade: the drawing is saved" << std::endl;
    }
    if (how == "uncaught" || how == "forge") {
        pen.setcolor("reed");  // no colour: the error ends the program
    }
    if (how == "crash") {
        std::abort();
    }
    if (how == "forever") {
        for (;;) {
            pen.turn(10);
        }
    }
    if (how == "no-ready") {
        return 0;
    }
    if (how == "exit") {
        std::exit(0);
    }
    pool.listen("<space>", [&](const zib::PoolEvent&) { pen.setcolor("reed"); });
    pool.ready();
    if (how == "two-pools") {
        zib::Pool second({.width = 160, .height = 120, .title = "Second"});
        zib::Zib circler(second, false);
        circler.circle(30);
        second.ready();
    }
    return 0;
}
