#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "geometry.hpp"

// Where the parts of a drawing lie, to find those near a place without looking at every one: a
// grid of square cells, each listing the things whose region meets it. A thing's region is a
// point or a segment, widened by a margin; a segment is listed in the cells along it, not in
// every cell of its bounding box, so that a long slanting line costs as many cells as its length
// crosses. A region too large for the grid (or with coordinates past its reach) is listed apart
// and found near every place. Things are numbered by the caller; what is found comes back once
// each, in ascending order, so that a search that takes the first that fits takes the same as a
// walk through all of them in order would. A curve is looked for along the segments that trace
// it.
//
// A grid rather than a tree: the drawings are made once and searched many times with regions of
// one size (the tolerance), strokes are mostly short and spread over the pool, and a grid lists
// a slanting stroke by the cells it crosses where a tree would hold its whole bounding box.
namespace zib::grade {

class SpatialGrid {
  public:
    // Cells of `cell` pixels (at least a hundredth of a pixel).
    explicit SpatialGrid(double cell);

    // A cell size for a grid of these segments, found within `tolerance` of one another: about
    // the length of a typical segment, not under a few tolerances, and coarse enough that the
    // whole drawing spans a few thousand cells a side.
    static double cellFor(const std::vector<Segment>& segments, double tolerance);

    void add(std::size_t id, const Segment& region, double margin = 0);
    void add(std::size_t id, Point place) { add(id, Segment{place, place}); }
    // The things whose regions may come within `margin` of `s` (or of `place`): all that do,
    // perhaps some more.
    std::vector<std::size_t> near(const Segment& s, double margin) const {
        std::vector<std::size_t> found;
        near(s, margin, found);
        return found;
    }
    // The same into `found` (emptied first), for searches made over and over.
    void near(const Segment& s, double margin, std::vector<std::size_t>& found) const;
    std::vector<std::size_t> near(Point place, double margin) const {
        return near(Segment{place, place}, margin);
    }

    // Of the things added as points, the one nearest to `place` that `distanceTo` accepts
    // (giving its distance; std::nullopt when it does not fit), the first one among equally
    // near ones. Looks ring by ring outwards until no nearer one can be left.
    template <typename DistanceTo>
    std::optional<std::size_t> nearest(Point place, DistanceTo distanceTo) const;

  private:
    using Key = std::uint64_t;
    // The cells a region meets, column by column.
    struct CellRange {
        Segment s;
        double margin = 0;
        std::int64_t x0 = 0, x1 = -1;
        bool everywhere = false;
    };
    static Key key(std::int64_t x, std::int64_t y) {
        return (static_cast<Key>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(y);
    }
    CellRange cellsOf(const Segment& s, double margin) const;
    // The rows of column x that the region meets: y0, y1.
    std::pair<std::int64_t, std::int64_t> rowsOf(const CellRange& range, std::int64_t x) const;
    std::int64_t cellIndex(double value) const {
        return static_cast<std::int64_t>(std::floor(value / cell_));
    }
    template <typename Visit>
    void forCells(const CellRange& range, Visit visit) const;

    double cell_;
    std::unordered_map<Key, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> everywhere_;
    std::int64_t low_ = std::numeric_limits<std::int64_t>::max();  // the cells in use, per axis
    std::int64_t high_ = std::numeric_limits<std::int64_t>::min();
};

// A hash of a few numbers, for finding things drawn exactly alike.
struct NumbersHash {
    template <std::size_t N>
    std::size_t operator()(const std::array<double, N>& numbers) const {
        std::size_t hash = N;
        for (double number : numbers) {
            hash = (hash ^ std::hash<double>()(number)) * 1099511628211ULL;
        }
        return hash;
    }
};

template <typename Visit>
void SpatialGrid::forCells(const CellRange& range, Visit visit) const {
    for (std::int64_t x = range.x0; x <= range.x1; ++x) {
        const auto [y0, y1] = rowsOf(range, x);
        for (std::int64_t y = y0; y <= y1; ++y) {
            visit(x, y);
        }
    }
}

template <typename DistanceTo>
std::optional<std::size_t> SpatialGrid::nearest(Point place, DistanceTo distanceTo) const {
    std::optional<std::size_t> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    auto consider = [&](std::size_t id) {
        const std::optional<double> d = distanceTo(id);
        if (d && (*d < bestDistance || (*d == bestDistance && best && id < *best))) {
            best = id;
            bestDistance = *d;
        }
    };
    for (std::size_t id : everywhere_) {
        consider(id);
    }
    if (cells_.empty()) {
        return best;
    }
    const bool inside = std::isfinite(place.x) && std::isfinite(place.y) &&
                        std::abs(place.x / cell_) < 1e15 && std::abs(place.y / cell_) < 1e15;
    if (!inside) {
        for (const auto& [where, ids] : cells_) {
            for (std::size_t id : ids) {
                consider(id);
            }
        }
        return best;
    }
    const std::int64_t cx = cellIndex(place.x), cy = cellIndex(place.y);
    // Rings of cells around the place's own: ring k holds nothing nearer than (k - 1) cells.
    const std::int64_t last =
        std::max({high_ - cx, cx - low_, high_ - cy, cy - low_, std::int64_t{0}});
    auto visit = [&](std::int64_t x, std::int64_t y) {
        const auto found = cells_.find(key(x, y));
        if (found != cells_.end()) {
            for (std::size_t id : found->second) {
                consider(id);
            }
        }
    };
    for (std::int64_t k = 0; k <= last; ++k) {
        if (best && bestDistance < static_cast<double>(k - 1) * cell_) {
            break;
        }
        if (k == 0) {
            visit(cx, cy);
            continue;
        }
        for (std::int64_t d = -k; d <= k; ++d) {
            visit(cx + d, cy - k);
            visit(cx + d, cy + k);
        }
        for (std::int64_t d = -k + 1; d <= k - 1; ++d) {
            visit(cx - k, cy + d);
            visit(cx + k, cy + d);
        }
    }
    return best;
}

}  // namespace zib::grade
