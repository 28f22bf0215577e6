#pragma once

#include <string>
#include <vector>

#include "tk_test_support.hpp"

namespace zib::testing {

// The colours a person sees in the box from (x0, y0) to (x1, y1) of a widget's window, end
// points included, row by row, read back at once after the toolkit has drawn. One source per
// system: Tk's window image format on X11, the system's drawing interface on Windows.
std::vector<Pixel> readPixels(tk::App& app, const std::string& widget, int x0, int y0, int x1,
                              int y1);

// The same box of a Tk photo image, which hands its pixels over as rows of "#rrggbb" words.
std::vector<Pixel> photoPixels(tk::App& app, const std::string& photo, int x0, int y0, int x1,
                               int y1);

}  // namespace zib::testing
