#pragma once

#include <string>
#include <vector>

#include "drawing.hpp"
#include "window_pixels.hpp"

// A saved drawing drawn again, the way the module draws it: its items made anew on the canvas
// of a pool of the grader's own, on the X server the program ran on, so that the same toolkit
// and the same fonts give the same pixels.
namespace zib::grade {

// A box of pixels in the drawing's area: left, top, and the first column and row past it.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct RenderedDrawing {
    Pixels area;  // the drawing's area, its width x height, as the canvas shows it
    // Where the data does not say what is shown, only where: images (their pixels travel as a
    // checksum) and push buttons (their look follows the pointer).
    std::vector<PixelBox> unknown;
};

// Draws `drawing` on a window of its size on the X server that DISPLAY names, reads the pixels
// back and closes the window. std::runtime_error when the toolkit refuses a value of the data
// (a colour, a font, an anchor) or the window cannot be read.
RenderedDrawing renderDrawing(const Drawing& drawing);

}  // namespace zib::grade
