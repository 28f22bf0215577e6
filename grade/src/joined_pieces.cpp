#include "joined_pieces.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "spatial_grid.hpp"

namespace zib::grade {

namespace {

// Whether `t` continues `s`: parallel, on its line and touching it.
bool continues(const Segment& s, const Segment& t, double tolerance) {
    const double ls = s.length(), lt = t.length();
    if (ls == 0 || lt == 0) {
        return false;
    }
    const Point u = (s.b - s.a) * (1 / ls), w = (t.b - t.a) * (1 / lt);
    const bool parallel = std::abs(u.x * w.y - u.y * w.x) < 0.02;
    const bool onLine = distanceToSegment(t.a, {s.a - u * 1e6, s.a + u * 1e6}) <= tolerance / 2 &&
                        distanceToSegment(t.b, {s.a - u * 1e6, s.a + u * 1e6}) <= tolerance / 2;
    const bool touching = distanceToSegment(t.a, s) <= tolerance ||
                          distanceToSegment(t.b, s) <= tolerance ||
                          distanceToSegment(s.a, t) <= tolerance;
    return parallel && onLine && touching;
}

// The two extremes along the first piece's direction.
Segment together(const Segment& s, const Segment& t) {
    const Point u = (s.b - s.a) * (1 / s.length());
    auto along = [&](Point p) { return (p.x - s.a.x) * u.x + (p.y - s.a.y) * u.y; };
    const std::vector<Point> ends = {s.a, s.b, t.a, t.b};
    const auto [low, high] =
        std::minmax_element(ends.begin(), ends.end(),
                            [&](const Point& p, const Point& q) { return along(p) < along(q); });
    return {*low, *high};
}

}  // namespace

std::vector<Segment> joined(std::vector<Segment> pieces, double tolerance) {
    // Pieces that continue each other touch: each is looked for near the other. Every piece
    // before `i` continues no later one, so the first piece that continues a later one is
    // `i` or after it, or one before it that continues what `i` has just become.
    // A piece that repeats an earlier one exactly is that one.
    const std::size_t n = pieces.size();
    const double reach = tolerance + 0.01;
    std::vector<bool> alive(n, true);
    std::unordered_set<std::array<double, 4>, NumbersHash> seen;
    SpatialGrid grid(SpatialGrid::cellFor(pieces, tolerance));
    for (std::size_t k = 0; k < n; ++k) {
        const Segment& s = pieces[k];
        alive[k] = seen.insert({s.a.x, s.a.y, s.b.x, s.b.y}).second;
        if (alive[k]) {
            grid.add(k, s);
        }
    }
    auto partner = [&](std::size_t i, bool later) -> std::optional<std::size_t> {
        for (std::size_t j : grid.near(pieces[i], reach)) {
            if (alive[j] && (later ? j > i && continues(pieces[i], pieces[j], tolerance)
                                   : j < i && continues(pieces[j], pieces[i], tolerance))) {
                return j;
            }
        }
        return std::nullopt;
    };
    for (std::size_t i = 0; i < n;) {
        const std::optional<std::size_t> j = alive[i] ? partner(i, true) : std::nullopt;
        if (!j) {
            ++i;
            continue;
        }
        pieces[i] = together(pieces[i], pieces[*j]);
        alive[*j] = false;
        grid.add(i, pieces[i]);
        if (const std::optional<std::size_t> earlier = partner(i, false)) {
            i = *earlier;
        }
    }
    std::vector<Segment> result;
    for (std::size_t k = 0; k < n; ++k) {
        if (alive[k]) {
            result.push_back(pieces[k]);
        }
    }
    return result;
}

}  // namespace zib::grade
