#include <iostream>
#include <random>

#include "demonstration.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"

// The module run as a program by itself: the banner, the drawing, then the event loop until
// the window is closed.
int main() {
    zib::demo::printBanner(std::cout);
    std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    try {
        zib::Pool pool({.width = 600, .height = 400, .pos = "center"});
        zib::demo::demonstrate(pool, [&] { return fraction(engine); });
        pool.ready();
    } catch (const zib::TkError&) {
        if (zib::tk::App::live()) {
            throw;
        }
        // The window was closed before the drawing was done: that ends the program too.
    }
    return 0;
}
