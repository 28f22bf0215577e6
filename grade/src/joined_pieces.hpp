#pragma once

#include <vector>

#include "geometry.hpp"

namespace zib::grade {

// Joins pieces that continue each other along one straight line (within the tolerance), so that
// a side drawn in two moves is named once. Of the pieces in order, the first that continues a
// later one is joined with the first such later one, again and again until none continues
// another; the joined piece keeps the earlier one's place and runs between the two extremes
// along its direction. A piece that repeats an earlier one exactly is that one.
std::vector<Segment> joined(std::vector<Segment> pieces, double tolerance);

}  // namespace zib::grade
