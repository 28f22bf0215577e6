#pragma once

#include <string>

#include "comparison.hpp"
#include "drawing.hpp"

namespace zib::grade {

// An SVG picture of a comparison, under a legend that says what each colour means: the
// reference drawing in grey (its fills light grey, its texts as their words), the learner's
// fills and texts in their own colours and fonts (as far as SVG has the toolkit's fonts), fills
// by the even-odd rule as the window fills them; then what the learner's drawing lacks or has
// otherwise in blue, wide and solid, and what it has in addition above that in red, narrow and
// dashed, so that an extra stroke lying on a missing one leaves both in sight. Every text is
// shown escaped (shownText) and the picture is well-formed XML whatever the drawings hold.
std::string overlayPicture(const Drawing& reference, const Drawing& pupil,
                           const Comparison& comparison);

}  // namespace zib::grade
