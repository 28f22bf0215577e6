#pragma once

#include <string>

#include "comparison.hpp"
#include "drawing.hpp"

namespace zib::grade {

// An SVG picture of a comparison: the reference drawing in grey, what the learner's drawing
// lacks or has otherwise in blue, what it has in addition in red, with a line saying so.
std::string overlayPicture(const Drawing& reference, const Drawing& pupil,
                           const Comparison& comparison);

}  // namespace zib::grade
