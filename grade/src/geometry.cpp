#include "geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_map>

#include "spatial_grid.hpp"

namespace zib::grade {

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double factor) { return {a.x * factor, a.y * factor}; }
// Coordinates stay far below where the squares could overflow (a drawing's numbers are
// range-checked as they are read), so the plain root serves, at a fraction of hypot's cost.
double length(Point vector) { return std::sqrt(vector.x * vector.x + vector.y * vector.y); }
double distance(Point a, Point b) { return length(b - a); }

Point Segment::at(double t) const {
    const double whole = length();
    return whole == 0 ? a : a + (b - a) * (t / whole);
}

double distanceToSegment(Point p, const Segment& s) {
    const Point d = s.b - s.a;
    const double squared = d.x * d.x + d.y * d.y;
    if (squared == 0) {
        return distance(p, s.a);
    }
    const double t = std::clamp(((p.x - s.a.x) * d.x + (p.y - s.a.y) * d.y) / squared, 0.0, 1.0);
    return distance(p, s.a + d * t);
}

namespace {

// Where a + t u (u of unit length) lies within `radius` of `centre`.
bool insideCircle(Point a, Point u, Point centre, double radius, Stretch& within) {
    const Point f = a - centre;
    const double b = f.x * u.x + f.y * u.y;
    const double c = f.x * f.x + f.y * f.y - radius * radius;
    const double discriminant = b * b - c;
    if (discriminant < 0) {
        return false;
    }
    const double root = std::sqrt(discriminant);
    within = {-b - root, -b + root};
    return true;
}

// Where lo <= p + t q <= hi, narrowing `range`; false when nothing is left.
bool narrow(double p, double q, double lo, double hi, Stretch& range) {
    if (std::abs(q) < 1e-12) {
        return p >= lo && p <= hi;
    }
    double t0 = (lo - p) / q, t1 = (hi - p) / q;
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    range.from = std::max(range.from, t0);
    range.to = std::min(range.to, t1);
    return range.from <= range.to;
}

// Whether `other` runs along `s` rather than across it: a line that meets another at a corner
// touches it there, but draws none of it.
bool alongside(const Segment& s, const Segment& other) {
    const Point u = s.b - s.a, w = other.b - other.a;
    const double lengths = length(u) * length(w);
    if (lengths == 0) {
        return true;
    }
    return std::abs(u.x * w.y - u.y * w.x) <= 0.5 * lengths;  // within 30 degrees
}

}  // namespace

bool coveredStretch(const Segment& s, const Segment& other, double tolerance, Stretch& covered) {
    const double whole = s.length();
    if (whole == 0) {
        covered = {0, 0};
        return distanceToSegment(s.a, other) <= tolerance;
    }
    const Point u = (s.b - s.a) * (1 / whole);
    // The region within the tolerance of `other` is a band along it with a disc at each end;
    // it is convex, so the union of the three pieces along `s` is one stretch.
    bool any = false;
    Stretch result{1e300, -1e300};
    auto take = [&](const Stretch& piece) {
        any = true;
        result.from = std::min(result.from, piece.from);
        result.to = std::max(result.to, piece.to);
    };
    Stretch piece;
    if (insideCircle(s.a, u, other.a, tolerance, piece)) {
        take(piece);
    }
    if (insideCircle(s.a, u, other.b, tolerance, piece)) {
        take(piece);
    }
    const double otherLength = other.length();
    if (otherLength > 0) {
        const Point w = (other.b - other.a) * (1 / otherLength);
        const Point n{-w.y, w.x};
        const Point f = s.a - other.a;
        Stretch band{-1e300, 1e300};
        if (narrow(f.x * w.x + f.y * w.y, u.x * w.x + u.y * w.y, 0, otherLength, band) &&
            narrow(f.x * n.x + f.y * n.y, u.x * n.x + u.y * n.y, -tolerance, tolerance, band)) {
            take(band);
        }
    }
    if (!any) {
        return false;
    }
    covered = {std::max(result.from, 0.0), std::min(result.to, whole)};
    return covered.from <= covered.to;
}

std::vector<Stretch> uncovered(const Segment& s, const std::vector<Segment>& covering,
                               double tolerance) {
    const double whole = s.length();
    std::vector<Stretch> covered;
    for (const Segment& other : covering) {
        Stretch stretch;
        if (!alongside(s, other)) {
            continue;
        }
        if (coveredStretch(s, other, tolerance, stretch)) {
            covered.push_back(stretch);
        }
    }
    std::sort(covered.begin(), covered.end(),
              [](const Stretch& x, const Stretch& y) { return x.from < y.from; });
    std::vector<Stretch> left;
    constexpr double shortest = 0.01;
    double reached = 0;
    bool pointCovered = false;
    for (const Stretch& stretch : covered) {
        pointCovered = true;
        if (stretch.from - reached > shortest) {
            left.push_back({reached, stretch.from});
        }
        reached = std::max(reached, stretch.to);
    }
    if (whole == 0) {
        // A point: uncovered as a whole or not at all.
        return pointCovered ? std::vector<Stretch>{} : std::vector<Stretch>{{0, 0}};
    }
    if (whole - reached > shortest) {
        left.push_back({reached, whole});
    }
    return left;
}

std::vector<Point> corners(std::vector<Point> ring, double tolerance) {
    // Again and again the first corner (in the ring's order) that repeats the one before it or
    // lies on a straight side goes. Only the corners beside one that went can change, so the
    // corners that may go are kept in order, with the ring as a list of neighbours.
    const std::size_t n = ring.size();
    if (n < 3) {
        return ring;
    }
    std::vector<std::size_t> before(n), after(n);
    for (std::size_t i = 0; i < n; ++i) {
        before[i] = (i + n - 1) % n;
        after[i] = (i + 1) % n;
    }
    auto goes = [&](std::size_t i) {
        const Point b = ring[before[i]], here = ring[i], a = ring[after[i]];
        const bool repeated = distance(b, here) <= tolerance;
        // A corner that a straight side runs through, however the side was drawn.
        const bool straight =
            distanceToSegment(here, {b, a}) <= tolerance / 2 && distance(b, a) > tolerance;
        return repeated || straight;
    };
    std::set<std::size_t> going;
    for (std::size_t i = 0; i < n; ++i) {
        if (goes(i)) {
            going.insert(i);
        }
    }
    std::vector<bool> gone(n, false);
    std::size_t left = n;
    while (!going.empty() && left >= 3) {
        const std::size_t i = *going.begin();
        going.erase(going.begin());
        gone[i] = true;
        --left;
        const std::size_t b = before[i], a = after[i];
        after[b] = a;
        before[a] = b;
        for (std::size_t k : {b, a}) {
            if (left >= 3 && goes(k)) {
                going.insert(k);
            } else {
                going.erase(k);
            }
        }
    }
    std::vector<Point> kept;
    for (std::size_t i = 0; i < n; ++i) {
        if (!gone[i]) {
            kept.push_back(ring[i]);
        }
    }
    return kept;
}

bool sameRing(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
    const std::size_t n = a.size();
    if (n != b.size() || n == 0) {
        return false;
    }
    for (std::size_t start = 0; start < n; ++start) {
        if (distance(a[0], b[start]) > tolerance) {
            continue;  // the first corner is not here, whichever way the ring runs
        }
        for (int direction : {1, -1}) {
            bool same = true;
            for (std::size_t i = 1; i < n && same; ++i) {
                const std::size_t j =
                    (start + (direction == 1 ? i : n - i)) % n;  // n - i: going backwards
                same = distance(a[i], b[j]) <= tolerance;
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

Point centreOf(const std::vector<Segment>& segments) {
    Point sum;
    double weight = 0;
    for (const Segment& s : segments) {
        const double w = s.length();
        sum = sum + (s.a + s.b) * (0.5 * w);
        weight += w;
    }
    if (weight > 0) {
        return sum * (1 / weight);
    }
    for (const Segment& s : segments) {
        sum = sum + (s.a + s.b) * 0.5;
    }
    return segments.empty() ? sum : sum * (1.0 / static_cast<double>(segments.size()));
}

std::vector<std::size_t> touchingGroups(const std::vector<Segment>& segments, double tolerance) {
    std::vector<std::size_t> parent(segments.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](std::size_t i) {
        while (parent[i] != i) {
            i = parent[i] = parent[parent[i]];
        }
        return i;
    };
    // A segment drawn again exactly over itself touches what it touches: it joins its first
    // drawing's group at once, and only the first drawings are looked at.
    std::unordered_map<std::array<double, 4>, std::size_t, NumbersHash> first;
    SpatialGrid grid(SpatialGrid::cellFor(segments, tolerance));
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const auto [at, added] = first.try_emplace({s.a.x, s.a.y, s.b.x, s.b.y}, i);
        if (!added) {
            parent[root(i)] = root(at->second);
            continue;
        }
        const double reach = tolerance + 0.01;
        grid.near(s, reach, near);
        for (std::size_t j : near) {
            const Segment& t = segments[j];
            if (root(i) == root(j)) {
                continue;  // together already
            }
            const bool apart = std::min(t.a.x, t.b.x) > std::max(s.a.x, s.b.x) + reach ||
                               std::max(t.a.x, t.b.x) < std::min(s.a.x, s.b.x) - reach ||
                               std::min(t.a.y, t.b.y) > std::max(s.a.y, s.b.y) + reach ||
                               std::max(t.a.y, t.b.y) < std::min(s.a.y, s.b.y) - reach;
            // Touching: an end of one lies on the other.
            if (!apart &&
                (distanceToSegment(s.a, t) <= tolerance || distanceToSegment(s.b, t) <= tolerance ||
                 distanceToSegment(t.a, s) <= tolerance ||
                 distanceToSegment(t.b, s) <= tolerance)) {
                parent[root(i)] = root(j);
            }
        }
        grid.add(i, s);
    }
    std::vector<std::size_t> group(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        group[i] = root(i);
    }
    return group;
}

}  // namespace zib::grade
