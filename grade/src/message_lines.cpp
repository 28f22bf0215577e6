#include "message_lines.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <optional>

#include "geometry.hpp"
#include "ring_grid.hpp"

namespace zib::grade {

namespace {

class Groups {
  public:
    explicit Groups(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
    std::size_t find(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void join(std::size_t a, std::size_t b) {
        a = find(a);
        b = find(b);
        // The earlier difference stands for the group, so that groups keep the report's order.
        if (a != b) {
            parent_[std::max(a, b)] = std::min(a, b);
        }
    }

  private:
    std::vector<std::size_t> parent_;
};

struct Circle {
    Point centre;
    double radius;
    std::size_t difference;
};

// How far off a circle a place still lies on it.
double halfWidth(const Circle& circle, double tolerance) {
    return tolerance + 0.02 * circle.radius;
}

bool onCircle(Point p, const Circle& circle, double tolerance) {
    const double width = halfWidth(circle, tolerance);
    // Most of the circles a grid finds near a place lie plainly off it: told apart without the
    // root, with room for its rounding (and none where squares of tiny numbers lose digits).
    const double dx = p.x - circle.centre.x, dy = p.y - circle.centre.y;
    const double squared = dx * dx + dy * dy;
    const double outer = circle.radius + width, inner = circle.radius - width;
    constexpr double tiny = 1e-100;
    if ((outer > tiny && squared > outer * outer * (1 + 1e-9)) ||
        (inner > tiny && squared < inner * inner * (1 - 1e-9))) {
        return false;
    }
    return std::abs(distance(p, circle.centre) - circle.radius) <= width;
}

bool onlyStrokes(const Difference& difference) {
    return std::all_of(difference.marks.begin(), difference.marks.end(), [](const Mark& mark) {
        return !mark.place && mark.fill.empty() && !mark.segments.empty();
    });
}

// The differences by figure: those whose strokes and outlines touch end to end, or touch
// strokes of either drawing that touch end to end, and those with an end on a circle that
// differs, belong to one.
std::vector<std::vector<std::size_t>> figures(const Comparison& comparison,
                                              const Drawing& reference, const Drawing& pupil,
                                              double tolerance) {
    const std::vector<Difference>& differences = comparison.differences;
    Groups groups(differences.size());
    std::vector<Segment> segments;
    std::vector<std::size_t> owner;
    std::vector<Circle> circles;
    for (std::size_t d = 0; d < differences.size(); ++d) {
        for (const Mark& mark : differences[d].marks) {
            for (const Segment& s : mark.segments) {
                segments.push_back(s);
                owner.push_back(d);
            }
            if (mark.place && mark.radius > 0) {
                circles.push_back({mark.centre, mark.radius, d});
            }
        }
    }
    // The drawings' own strokes join the differences that lie on one figure of either.
    const std::size_t marked = segments.size();
    for (const Drawing* drawing : {&reference, &pupil}) {
        for (const Item& item : drawing->items) {
            std::vector<Point> points = item.points;
            if (item.kind == "rectangle" && points.size() == 2) {
                points = {
                    points[0], {points[1].x, points[0].y}, points[1], {points[0].x, points[1].y}};
            }
            if (item.kind == "polygon" || item.kind == "rectangle") {
                if (!points.empty()) {
                    points.push_back(points.front());
                }
            } else if (item.kind != "line") {
                continue;
            }
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                segments.push_back({points[i], points[i + 1]});
            }
        }
    }
    const std::vector<std::size_t> touching = touchingGroups(segments, tolerance);
    std::vector<std::size_t> first(segments.size(), segments.size());
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (k >= marked) {
            continue;
        }
        std::size_t& seen = first[touching[k]];
        if (seen == segments.size()) {
            seen = k;
        } else {
            groups.join(owner[seen], owner[k]);
        }
    }
    if (!circles.empty()) {
        // By their rings: a line's end inside a big circle meets none of it.
        RingGrid rings;
        for (std::size_t c = 0; c < circles.size(); ++c) {
            rings.add(c, circles[c].centre, circles[c].radius, halfWidth(circles[c], tolerance));
        }
        rings.finish();
        // The circles an end lies on, kept for the next end at the same place: the pieces of a
        // line follow one another.
        std::vector<std::size_t> found, on;
        std::optional<Point> last;
        for (std::size_t k = 0; k < marked; ++k) {
            for (const Point& end : {segments[k].a, segments[k].b}) {
                if (!last || last->x != end.x || last->y != end.y) {
                    rings.near(end, found);
                    on.clear();
                    std::copy_if(
                        found.begin(), found.end(), std::back_inserter(on),
                        [&](std::size_t c) { return onCircle(end, circles[c], tolerance); });
                    last = end;
                }
                for (std::size_t c : on) {
                    groups.join(circles[c].difference, owner[k]);
                }
            }
        }
    }
    std::vector<std::vector<std::size_t>> byFigure;
    std::vector<std::size_t> slot(differences.size(), differences.size());
    for (std::size_t d = 0; d < differences.size(); ++d) {
        const std::size_t root = groups.find(d);
        if (slot[root] == differences.size()) {
            slot[root] = byFigure.size();
            byFigure.emplace_back();
        }
        byFigure[slot[root]].push_back(d);
    }
    // A figure's fill or circle says most of it: named before its lines.
    for (std::vector<std::size_t>& figure : byFigure) {
        std::stable_partition(figure.begin(), figure.end(),
                              [&](std::size_t d) { return !onlyStrokes(differences[d]); });
    }
    return byFigure;
}

std::string counted(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " more " + (n == 1 ? one : many);
}

// One line for the differences of a figure after the first ones: what they are, as far as
// they are all alike.
std::string restOfFigure(const Comparison& comparison, const std::vector<std::size_t>& figure,
                         std::size_t from, double tolerance) {
    const std::vector<Difference>& differences = comparison.differences;
    const std::size_t n = figure.size() - from;
    bool strokes = true;
    std::string what = differences[figure[from]].what;
    for (std::size_t i = from; i < figure.size(); ++i) {
        const Difference& difference = differences[figure[i]];
        strokes = strokes && onlyStrokes(difference);
        if (difference.what != what) {
            what.clear();
        }
    }
    if (!strokes || (what != "extra" && what != "missing")) {
        return "and " + counted(n, "difference", "differences") + " in this figure";
    }
    // Lines along a circle of the same figure that differs: a circle drawn otherwise.
    for (std::size_t d : figure) {
        for (const Mark& mark : differences[d].marks) {
            if (!mark.place || mark.radius <= 0) {
                continue;
            }
            const Circle circle{mark.centre, mark.radius, d};
            bool along = true;
            double total = 0;
            std::size_t pieces = 0;
            for (std::size_t i = from; i < figure.size() && along; ++i) {
                for (const Mark& piece : differences[figure[i]].marks) {
                    for (const Segment& s : piece.segments) {
                        along = along && onCircle(s.a, circle, tolerance) &&
                                onCircle(s.b, circle, tolerance);
                        total += s.length();
                        ++pieces;
                    }
                }
            }
            if (along) {
                const bool shortOnes =
                    pieces > 0 && total / static_cast<double>(pieces) < circle.radius / 2;
                const std::string kind =
                    (what == "extra" ? "" : "missing ") + std::string(shortOnes ? "short " : "");
                return "and " + counted(n, kind + "line", kind + "lines") + " along the circle";
            }
        }
    }
    return "and " + counted(n, what + " line", what + " lines") + " of this figure";
}

}  // namespace

MessageLines messageLines(const Comparison& comparison, const Drawing& reference,
                          const Drawing& pupil, double tolerance) {
    MessageLines out;
    const std::vector<std::vector<std::size_t>> byFigure =
        figures(comparison, reference, pupil, tolerance);
    std::size_t left = comparison.differences.size();
    for (const std::vector<std::size_t>& figure : byFigure) {
        std::vector<std::string> lines;
        const bool whole = figure.size() <= MessageLimits::perFigure + 1;
        const std::size_t named = whole ? figure.size() : MessageLimits::perFigure;
        for (std::size_t i = 0; i < named; ++i) {
            lines.push_back(comparison.differences[figure[i]].message);
        }
        if (!whole) {
            lines.push_back(restOfFigure(comparison, figure, named, tolerance));
        }
        // A line stays free for what follows, where something does.
        const std::size_t room =
            MessageLimits::lines - out.lines.size() - (left > figure.size() ? 1 : 0);
        if (lines.size() > room) {
            break;
        }
        out.lines.insert(out.lines.end(), lines.begin(), lines.end());
        out.counted += figure.size() - named;
        left -= figure.size();
    }
    if (left > 0) {
        out.lines.push_back("and " + counted(left, "difference", "differences") +
                            " elsewhere: the picture shows them all");
        out.counted += left;
    }
    return out;
}

}  // namespace zib::grade
