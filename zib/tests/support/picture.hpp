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

// Whether the colour is within two pixels of (x, y): where a picture's origin is its middle
// near enough (Windows centres the pool's origin two pixels further up and left).
inline bool holdsNear(const Picture& picture, int x, int y, const Pixel& colour) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
                picture.at(px, py) == colour) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace zib::testing
