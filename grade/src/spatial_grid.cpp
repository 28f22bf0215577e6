#include "spatial_grid.hpp"

#include <algorithm>

namespace zib::grade {

namespace {

// No region is listed in more cells than this; a larger one is listed apart.
constexpr double mostCells = 1 << 16;
// Cell numbers stay well within 32 bits, where cell keys are unique.
constexpr double farthestCell = 1e9;

}  // namespace

SpatialGrid::SpatialGrid(double cell) : cell_(std::isfinite(cell) ? std::max(cell, 0.01) : 1) {}

double SpatialGrid::cellFor(const std::vector<Segment>& segments, double tolerance) {
    double cell = std::max(4 * tolerance, 1.0);
    if (segments.empty()) {
        return cell;
    }
    std::vector<double> lengths;
    lengths.reserve(segments.size());
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const Segment& s : segments) {
        const double l = s.length();
        if (std::isfinite(l)) {
            lengths.push_back(l);
            for (const Point& p : {s.a, s.b}) {
                low = std::min({low, p.x, p.y});
                high = std::max({high, p.x, p.y});
            }
        }
    }
    if (lengths.empty()) {
        return cell;
    }
    const auto middle = lengths.begin() + static_cast<long>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    cell = std::max(cell, *middle);
    return std::max(cell, (high - low) / 4096);
}

SpatialGrid::CellRange SpatialGrid::cellsOf(const Segment& s, double margin) const {
    CellRange range{s, margin};
    const double minX = std::min(s.a.x, s.b.x) - margin, maxX = std::max(s.a.x, s.b.x) + margin;
    const double minY = std::min(s.a.y, s.b.y) - margin, maxY = std::max(s.a.y, s.b.y) + margin;
    const bool reachable =
        std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY) &&
        std::abs(minX / cell_) < farthestCell && std::abs(maxX / cell_) < farthestCell &&
        std::abs(minY / cell_) < farthestCell && std::abs(maxY / cell_) < farthestCell;
    if (!reachable || (maxX - minX) / cell_ + (maxY - minY) / cell_ > mostCells) {
        range.everywhere = true;
        return range;
    }
    range.x0 = cellIndex(minX);
    range.x1 = cellIndex(maxX);
    return range;
}

std::pair<std::int64_t, std::int64_t> SpatialGrid::rowsOf(const CellRange& range,
                                                          std::int64_t x) const {
    // Where the segment runs over this column, widened by the margin on every side: all points
    // within the margin of the segment that lie in the column are in that range.
    const Segment& s = range.s;
    const double margin = range.margin;
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    double y0 = std::min(s.a.y, s.b.y), y1 = std::max(s.a.y, s.b.y);
    if (std::abs(dx) > 1e-12) {
        const double left = static_cast<double>(x) * cell_ - margin;
        const double right = static_cast<double>(x + 1) * cell_ + margin;
        double t0 = std::clamp((left - s.a.x) / dx, 0.0, 1.0);
        double t1 = std::clamp((right - s.a.x) / dx, 0.0, 1.0);
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        y0 = std::min(s.a.y + t0 * dy, s.a.y + t1 * dy);
        y1 = std::max(s.a.y + t0 * dy, s.a.y + t1 * dy);
    }
    return {cellIndex(y0 - margin), cellIndex(y1 + margin)};
}

void SpatialGrid::add(std::size_t id, const Segment& region, double margin) {
    const CellRange range = cellsOf(region, margin);
    if (range.everywhere) {
        everywhere_.push_back(id);
        return;
    }
    forCells(range, [&](std::int64_t x, std::int64_t y) {
        cells_[key(x, y)].push_back(id);
        low_ = std::min({low_, x, y});
        high_ = std::max({high_, x, y});
    });
}

void SpatialGrid::near(const Segment& s, double margin, std::vector<std::size_t>& found) const {
    found.assign(everywhere_.begin(), everywhere_.end());
    const CellRange range = cellsOf(s, margin);
    if (range.everywhere) {
        for (const auto& [where, ids] : cells_) {
            found.insert(found.end(), ids.begin(), ids.end());
        }
    } else {
        forCells(range, [&](std::int64_t x, std::int64_t y) {
            const auto cell = cells_.find(key(x, y));
            if (cell != cells_.end()) {
                found.insert(found.end(), cell->second.begin(), cell->second.end());
            }
        });
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

}  // namespace zib::grade
