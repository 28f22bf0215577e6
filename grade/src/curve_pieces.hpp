#pragma once

#include <cstddef>
#include <vector>

#include "drawing.hpp"
#include "geometry.hpp"

namespace zib::grade {

// The outline of a circle, an oval or an arc as short straight pieces, each of whose points lies
// within `closeness` of the curve (at least a hundredth of a pixel): so that a curve can be laid
// over strokes that trace it. An arc's outline holds its two radii ("pieslice") or its chord
// ("chord") too. At most `most` pieces, fewer where the curve is small; none for another kind
// of item, a curve of no size, or one that would take more than `most`.
std::vector<Segment> curvePieces(const Item& item, double closeness, std::size_t most);

}  // namespace zib::grade
