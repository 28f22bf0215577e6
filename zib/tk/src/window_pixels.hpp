#pragma once

#include <tk.h>

#include <string>
#include <vector>

// Reading a window's pixels back from the screen differs by windowing system: one source per
// platform, the build compiles the one that fits.
namespace zib::tk::detail {

// The box (x, y, width, height) of `window`'s own pixels as the screen shows them now, row by
// row, four bytes (red, green, blue, alpha) a pixel. Throws TkError when the screen cannot give
// the box.
std::vector<unsigned char> readWindowPixels(Tk_Window window, int x, int y, int width, int height);

}  // namespace zib::tk::detail
