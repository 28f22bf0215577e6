// A program of a user of the installed module: it draws a line, says what it drew, and ends
// through a timer of its own.
#include <iostream>

#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 200, .height = 100, .title = "Consumer"});
    zib::Zib pen(pool);
    pen.setcolor({1.0, 0, 0});
    pen.move(50);
    std::cout << "zib " << zib::ZIBVERSION << ": " << pool.canvas({"type", pen.getlastitem()}).str()
              << " in " << zib::Color::toRGBstr(pen.getcolor()) << "\n";
    pool.listen("<Timer-1>", [&](const zib::PoolEvent&) { pool.close(); });
    pool.ready();
}
