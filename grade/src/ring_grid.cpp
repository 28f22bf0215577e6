#include "ring_grid.hpp"

#include <algorithm>
#include <cmath>

namespace zib::grade {

namespace {

// Cells are this many half widths of the rings listed in them: a ring crosses about 2 pi times
// its radius over its cell size of cells, and its half width is at least a fiftieth of its
// radius where the grouping uses it.
constexpr double cellsPerHalfWidth = 4;
constexpr int smallestLevel = -16, largestLevel = 40;
// No ring is listed in more cells than this; a larger one is listed apart.
constexpr double mostCells = 1 << 12;

double cellOf(int level) { return std::ldexp(1.0, level); }

std::int64_t indexOf(double value, double cell) {
    return static_cast<std::int64_t>(std::floor(value / cell));
}

}  // namespace

RingGrid::Key RingGrid::key(int level, std::int64_t x, std::int64_t y) {
    // Different cells may share a key: what is found is looked at again by the caller.
    Key hash = static_cast<Key>(level + 64) * 0x9e3779b97f4a7c15ULL;
    hash = (hash ^ static_cast<Key>(x)) * 0xff51afd7ed558ccdULL;
    hash = (hash ^ static_cast<Key>(y)) * 0xc4ceb9fe1a85ec53ULL;
    return hash ^ (hash >> 29);
}

void RingGrid::add(std::size_t id, Point centre, double radius, double halfWidth) {
    const double outer = radius + halfWidth;
    const bool usable = std::isfinite(centre.x) && std::isfinite(centre.y) &&
                        std::isfinite(outer) && halfWidth > 0 && radius >= 0 &&
                        std::abs(centre.x) + outer < 1e12 && std::abs(centre.y) + outer < 1e12;
    if (!usable) {
        everywhere_.push_back(id);
        return;
    }
    const int level =
        std::clamp(static_cast<int>(std::ceil(std::log2(cellsPerHalfWidth * halfWidth))),
                   smallestLevel, largestLevel);
    const double cell = cellOf(level);
    if (2 * outer / cell > mostCells) {
        everywhere_.push_back(id);
        return;
    }
    // A little wider than the ring, past the rounding of what is worked out here (and of the
    // cells' edges, far from the origin).
    const double slack = 1e-9 * (outer + cell) + 1e-12 * (std::abs(centre.x) + std::abs(centre.y));
    const double far = outer + slack, close = radius - halfWidth - slack;
    const std::size_t before = cells_.size();
    for (std::int64_t x = indexOf(centre.x - far, cell); x <= indexOf(centre.x + far, cell); ++x) {
        // The column's nearest and farthest distances across from the centre.
        const double left = static_cast<double>(x) * cell - centre.x, right = left + cell;
        const double nearest = left > 0 ? left : right < 0 ? -right : 0;
        const double farthest = std::max(std::abs(left), std::abs(right));
        if (nearest > far) {
            continue;
        }
        // The column meets the ring where it is within the outer circle and not wholly within
        // the inner one: above and below the centre, or across it.
        const double high = std::sqrt(far * far - nearest * nearest);
        const double inner =
            close > 0 && close > farthest ? std::sqrt(close * close - farthest * farthest) : 0;
        const std::int64_t top = indexOf(centre.y + high, cell);
        const std::int64_t bottom = indexOf(centre.y - high, cell);
        const std::int64_t lowEnd = indexOf(centre.y - inner, cell);
        const std::int64_t highStart = indexOf(centre.y + inner, cell);
        for (std::int64_t y = bottom; y <= top; ++y) {
            if (y <= lowEnd || y >= highStart) {
                cells_.emplace_back(key(level, x, y), id);
            }
        }
    }
    if (cells_.size() > before) {
        levels_.push_back(level);
    }
}

void RingGrid::finish() {
    std::sort(cells_.begin(), cells_.end());
    cells_.erase(std::unique(cells_.begin(), cells_.end()), cells_.end());
    std::sort(levels_.begin(), levels_.end());
    levels_.erase(std::unique(levels_.begin(), levels_.end()), levels_.end());
    std::size_t size = 16;
    while (size < 2 * cells_.size()) {
        size *= 2;
    }
    slots_.assign(size, 0);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (i > 0 && cells_[i].first == cells_[i - 1].first) {
            continue;
        }
        std::size_t slot = cells_[i].first & (size - 1);
        while (slots_[slot] != 0) {
            slot = (slot + 1) & (size - 1);
        }
        slots_[slot] = i + 1;
    }
}

void RingGrid::near(Point place, std::vector<std::size_t>& found) const {
    found.assign(everywhere_.begin(), everywhere_.end());
    for (int level : levels_) {
        const double cell = cellOf(level);
        const Key k = key(level, indexOf(place.x, cell), indexOf(place.y, cell));
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = k & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            std::size_t at = slots_[slot] - 1;
            if (cells_[at].first != k) {
                continue;
            }
            for (; at < cells_.size() && cells_[at].first == k; ++at) {
                found.push_back(cells_[at].second);
            }
            break;
        }
    }
    // Each circle is listed at one size of cells only, and once under each key: found once.
}

}  // namespace zib::grade
