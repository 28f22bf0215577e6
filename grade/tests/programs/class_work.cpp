// What a class hands in besides the house: dots, discs and part circles, stamps of a shape of its
// own and of a picture it makes itself, texts in other fonts, a push button and a coloured
// background. Graded, its drawing data must draw what its window showed.
#include <string>

#include "zib/tk/app.hpp"
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 360, .height = 300, .title = "Class work", .bgcolor = "lightyellow"});
    // A picture of its own, in the working folder, for an image shape.
    zib::tk::App& app = *pool.app();
    const std::string photo =
        app.call({"image", "create", "photo", "-width", 14, "-height", 10}).str();
    app.call({photo, "put", "#2e7d32", "-to", 0, 0, 14, 10});
    app.call({photo, "write", "leaf.gif", "-format", "gif"});

    zib::Zib pen(pool);
    pen.setspeed("max");
    pen.setcolor("navy");
    pen.setwidth(3);
    pen.circle(40);
    pen.circle(25, 120);
    pen.jumpto(-120, 80);
    pen.dot(18);
    pen.setcolor("orange");
    pen.dot(7);
    pen.jumpto(100, -60);
    pen.setfill(true);
    pen.setfillcolor("pink");
    pen.circle(30);
    pen.setfill(false);
    pen.jumpto(-150, -120);
    pen.setcolor("purple");
    pen.setfont("Courier", 14, "italic");
    pen.write("Anna, 7b");
    pen.jumpto(40, 110);
    pen.setfont("Times", 18, "bold");
    pen.write("Sun");
    pen.jumpto(-150, 120);
    pen.button("Again", [](const zib::PoolEvent&) {});

    zib::Zib stamper(pool);
    stamper.setspeed("max");
    stamper.setshape("kite", {{0, 0}, {12, -5}, {24, 0}, {12, 5}});
    stamper.setfillcolor("teal");
    for (int i = 0; i < 4; ++i) {
        stamper.jumpto(-60 + 30 * i, -40);
        stamper.setangle(20 * i);
        stamper.stamp();
    }
    stamper.setshape("leaf", "leaf.gif");
    stamper.jumpto(150, 120);
    stamper.stamp();
    stamper.jumpto(60, 40);  // shown as an agent
    pen.setvisible(false);
    pool.ready();
    return 0;
}
