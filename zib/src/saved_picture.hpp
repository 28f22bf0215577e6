#pragma once

#include <string>

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// The forms that Pool::save writes, each made in a file of its own.
namespace zib::detail {

// The part of a pool's canvas that its window shows: inside the canvas widget's highlight ring
// and border, as wide and high as the pool.
struct ShownArea {
    int inset = 0;             // where the area starts in the canvas widget's own pixels
    double left = 0, top = 0;  // the canvas coordinates of its top-left corner
    int width = 1, height = 1;
};

ShownArea shownArea(Pool& pool);

// A vector picture built from the canvas items.
std::string svgPicture(Pool& pool, const ShownArea& area);
// Whether every pixel of the area is on the screen, where it can be read back.
bool wholeOnScreen(Pool& pool, const ShownArea& area);
// The area's pixels as the screen shows them, as a PNG file's bytes.
std::string pngPicture(Pool& pool, const ShownArea& area);
// The toolkit's own colour PostScript of the area, one point for each pixel.
std::string postscriptPicture(Pool& pool, const ShownArea& area);
// The drawing as data: the items and the shown agents in pool coordinates, as JSON.
std::string jsonDrawing(Pool& pool, const ShownArea& area);

}  // namespace zib::detail
