#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a window shows on an X server, read by the grader on a connection of its own: the
// evidence a verdict rests on, whatever the program says about itself.
namespace zib::grade {

// A box of pixels, row by row, each 0xRRGGBB.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
    // The box of `width` x `height` at (`left`, `top`), which lies inside.
    Pixels part(int left, int top, int width, int height) const;
};

// The pixels of the X window `window` (an id as the toolkit names it, "0x1a00004") on the X
// server `display`, the whole window, as the screen shows them now. Nothing, with the reason in
// `why`, when the id names no window there, the window is not shown, not wholly on the screen,
// or the screen is not true-colour.
std::optional<Pixels> readWindow(const std::string& display, const std::string& window,
                                 std::string& why);

}  // namespace zib::grade
