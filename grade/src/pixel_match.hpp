#pragma once

#include <vector>

#include "drawing_render.hpp"
#include "window_pixels.hpp"

// Whether the pixels a window showed are those its drawing data draws. The two come from the
// same toolkit and fonts, so they agree to the pixel but where a coordinate rounded to the
// data's hundredths lands on the other side of a pixel's edge, or anti-aliasing shades an edge
// a little differently: a pixel counts as drawn when a pixel of the same colour lies at most one
// pixel away in the other picture, both ways.
namespace zib::grade {

struct PixelMatch {
    long long compared = 0;   // pixels looked at (the area less its unknown boxes)
    long long differing = 0;  // of those, the ones the other picture does not explain
    // Whether the pictures are the same drawing: a few stray pixels at most.
    bool same() const;
};

// Compares what a window showed with the drawing drawn again, of the same size, leaving out the
// pixels whose content the drawing does not say.
PixelMatch matchPixels(const Pixels& shown, const RenderedDrawing& drawn);

}  // namespace zib::grade
