#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Pixels as tests compare them, whoever read them back: the toolkit's own read-back, an image
// file, or the X server's picture of another program's window. Nothing here knows of Tk or X,
// so both kinds of test support share it.
namespace zib::testing {

using Pixel = std::array<int, 3>;

// A picture as rows of pixels, from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace zib::testing
