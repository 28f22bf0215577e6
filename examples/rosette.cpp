// A rosette of twelve circles, kept in the three forms a drawing can be saved in: a vector
// picture (rosette.svg), the window's own pixels (rosette.png) and PostScript for printing
// (rosette.eps), all in the working folder. A web browser shows the SVG; so does
//   rsvg-convert rosette.svg -o rosette-from-svg.png
#include "zib/zib.hpp"

int main() {
    zib::Pool pool({.width = 400, .height = 400, .title = "Rosette"});
    zib::Zib pen(pool);
    pen.setanimate(false);  // drawn at once, so that the files are written right away
    pen.setwidth(3);
    const char* colours[] = {"red", "orange", "gold", "green", "blue", "purple"};
    for (int circle = 0; circle < 12; ++circle) {
        pen.setcolor(colours[circle % 6]);
        pen.circle(80);
        pen.turn(30);
    }
    pen.jumpto(-60, -185, false);
    pen.setcolor("black");
    pen.write("twelve circles");
    pen.jumpto(0, 0, false);
    pen.setanimate(true);  // the agent shows itself again, and is saved with the drawing

    // The extension names the form: .svg, .png or .eps (.ps too), in upper or lower case.
    pool.save("rosette.svg");
    pool.save("rosette.png");
    pool.save("rosette.eps");

    pool.ready();
    return 0;
}
