#include "pixel_match.hpp"

#include <algorithm>
#include <cstdlib>

namespace zib::grade {

namespace {

// How far two colours may lie apart in each channel and still be the same: anti-aliased text
// and edges on the two sides of the comparison shade alike but not always to the last bit.
constexpr int channelTolerance = 40;

// Differing pixels that are left as strays: a rounding of one coordinate moves an edge by a
// pixel along a line, which the neighbourhood does not cover where two edges meet.
constexpr long long strayPixels = 8;
constexpr long long strayShare = 20000;  // and one pixel in so many of the area

bool alike(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xff);
        const int cb = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > channelTolerance) {
            return false;
        }
    }
    return true;
}

// Whether `colour` lies in `picture` at (x, y) or next to it.
bool near(const Pixels& picture, int x, int y, std::uint32_t colour) {
    for (int ny = std::max(0, y - 1); ny <= std::min(picture.height - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(picture.width - 1, x + 1); ++nx) {
            if (alike(picture.at(nx, ny), colour)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool PixelMatch::same() const { return differing <= strayPixels + compared / strayShare; }

PixelMatch matchPixels(const Pixels& shown, const RenderedDrawing& drawn) {
    PixelMatch match;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (drawn.unknown[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width) +
                              static_cast<std::size_t>(x)]) {
                continue;
            }
            ++match.compared;
            const std::uint32_t seen = shown.at(x, y), meant = drawn.area.at(x, y);
            if (!alike(seen, meant) &&
                (!near(drawn.area, x, y, seen) || !near(shown, x, y, meant))) {
                ++match.differing;
            }
        }
    }
    return match;
}

}  // namespace zib::grade
