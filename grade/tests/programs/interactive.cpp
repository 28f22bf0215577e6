// A program that draws what it is told: the arrow keys walk and turn the pen, a click draws a
// line to the clicked point, the button "Dot" leaves a dot. With the argument "dialogs" it asks
// first whether to draw a circle and whose drawing it is, and writes the answer.
#include <string>

#include "zib/zib.hpp"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    zib::Pool pool({.width = 300, .height = 300, .title = "Draw on command"});
    zib::Zib pen(pool);
    pen.setcolor("darkgreen");

    if (mode == "dialogs") {
        if (pen.message("question", "A circle?")) {
            pen.circle(40);
        }
        if (std::optional<std::string> name = pen.read("Whose drawing is it?")) {
            pen.jumpto(-100, -100);
            pen.write(*name);
        }
    }

    pool.listen("<Up>", [&](const zib::PoolEvent&) { pen.move(20); });
    pool.listen("<Left>", [&](const zib::PoolEvent&) { pen.turn(90); });
    pool.listen("<Button-1>", [&](const zib::PoolEvent& event) { pen.moveto(*event.pos); });
    zib::Zib keeper(pool, false);
    keeper.jumpto(-140, 110);
    keeper.button("Dot", [&](const zib::PoolEvent&) { pen.dot(12); });
    pool.ready();
    return 0;
}
