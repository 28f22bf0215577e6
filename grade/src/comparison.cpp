#include "comparison.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "both_at_once.hpp"
#include "curve_pieces.hpp"
#include "drawing_score.hpp"
#include "joined_pieces.hpp"
#include "spatial_grid.hpp"
#include "wording.hpp"

namespace zib::grade {

namespace {

// A piece of a line or of a figure's outline, with how it is drawn and where it comes from.
struct Stroke {
    Segment segment;
    std::string colour;
    double width = 1;
    std::size_t item = 0;
};

// Takes only lines, polygons and rectangles; the other kinds have passes of their own. Strokes
// come out in drawing order, which pupilStrokeAt relies on when two of them lie equally near.
std::vector<Stroke> strokesOf(const Drawing& drawing) {
    std::vector<Stroke> strokes;
    for (std::size_t k = 0; k < drawing.items.size(); ++k) {
        const Item& item = drawing.items[k];
        const bool line = item.kind == "line";
        const bool figure = item.kind == "polygon" || item.kind == "rectangle";
        const std::string& colour = line ? item.colour : item.outline;
        // An item without a colour for its line leaves nothing to compare. The test for no points
        // must come before the count of sides below, where n - 1 on an unsigned zero would wrap to
        // a huge number.
        if ((!line && !figure) || colour.empty() || item.points.empty()) {
            continue;
        }
        const std::size_t n = item.points.size();
        // A figure closes on itself and a line does not: three points give a polygon 3 sides, the
        // last from point 2 back to point 0 through the modulo, but a line only 2. A figure of two
        // points gets one side, not the same side there and back.
        const std::size_t sides = figure && n > 2 ? n : n - 1;
        for (std::size_t i = 0; i < sides; ++i) {
            const Segment s{item.points[i], item.points[(i + 1) % n]};
            // A line of no length shows at most a dot of its width: it draws no stroke.
            if (s.length() > 0.01 || n == 1) {
                strokes.push_back({s, colour, item.width, k});
            }
        }
    }
    return strokes;
}

// How far a search for things within the tolerance looks beyond it: past the rounding of the
// grid's cell borders.
constexpr double reachBeyond = 0.01;

// The strokes of one drawing by place. A stroke drawn again exactly over itself in the same
// colour and width is found once, as the last of those drawings: it covers nothing more, and a
// line drawn over and over again costs what one line costs.
class StrokeIndex {
  public:
    StrokeIndex(const std::vector<Stroke>& strokes, double tolerance)
        : strokes_(strokes), tolerance_(tolerance), grid_(cellFor(strokes, tolerance)) {
        std::unordered_map<std::string, double> colours;
        std::unordered_map<std::array<double, 6>, std::size_t, NumbersHash> last;
        shownAs_.resize(strokes.size());
        for (std::size_t k = strokes.size(); k-- > 0;) {
            const Stroke& stroke = strokes[k];
            const Segment& s = stroke.segment;
            const double colour =
                colours.try_emplace(stroke.colour, static_cast<double>(colours.size()))
                    .first->second;
            shownAs_[k] = last.try_emplace({s.a.x, s.a.y, s.b.x, s.b.y, stroke.width, colour}, k)
                              .first->second;
        }
        for (std::size_t k = 0; k < strokes.size(); ++k) {
            if (shownAs_[k] == k) {
                grid_.add(k, strokes[k].segment);
            }
        }
    }

    // The last of the strokes drawn exactly as the k-th, which stands for them all.
    std::size_t shownAs(std::size_t k) const { return shownAs_[k]; }

    const Stroke& operator[](std::size_t k) const { return strokes_[k]; }

    // The strokes that may come within the tolerance of `s`, in the order they were drawn.
    std::vector<std::size_t> near(const Segment& s) const {
        return grid_.near(s, tolerance_ + reachBeyond);
    }
    std::vector<Segment> segmentsNear(const Segment& s) const {
        std::vector<Segment> found;
        for (std::size_t k : near(s)) {
            found.push_back(strokes_[k].segment);
        }
        return found;
    }
    // Every stretch of every one of `segments` lies within the tolerance of some stroke.
    bool covers(const std::vector<Segment>& segments) const {
        return std::all_of(segments.begin(), segments.end(), [&](const Segment& s) {
            return uncovered(s, segmentsNear(s), tolerance_).empty();
        });
    }

  private:
    static double cellFor(const std::vector<Stroke>& strokes, double tolerance) {
        std::vector<Segment> segments;
        for (const Stroke& stroke : strokes) {
            segments.push_back(stroke.segment);
        }
        return SpatialGrid::cellFor(segments, tolerance);
    }

    const std::vector<Stroke>& strokes_;
    double tolerance_;
    SpatialGrid grid_;
    std::vector<std::size_t> shownAs_;
};

// A filled figure by its corners.
struct Fill {
    std::vector<Point> corners;
    std::string colour;
    std::size_t item = 0;
    std::string circle;  // a filled circle's words, its corners the ends of its pieces
};

// The corners of a ring's bounding box: the lowest and the highest.
std::pair<Point, Point> boxOf(const std::vector<Point>& ring) {
    if (ring.empty()) {
        return {};
    }
    Point low = ring[0], high = ring[0];
    for (const Point& p : ring) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low, high};
}

// The middle of a ring's bounding box: two rings that are the same figure, or one that traces a
// circle and the circle, have theirs within the tolerance.
Point boxMiddle(const std::vector<Point>& ring) {
    const auto [low, high] = boxOf(ring);
    return (low + high) * 0.5;
}

Point boxSize(const std::vector<Point>& ring) {
    const auto [low, high] = boxOf(ring);
    return high - low;
}

// The middle of a ring's corners: two rings that are the same figure have theirs within the
// tolerance.
Point meanOf(const std::vector<Point>& ring) {
    Point sum;
    for (const Point& p : ring) {
        sum = sum + p;
    }
    return ring.empty() ? sum : sum * (1.0 / static_cast<double>(ring.size()));
}

// A grid of the places of `count` things, for finding them near a place and the nearest one.
SpatialGrid placeGrid(std::size_t count, const std::function<Point(std::size_t)>& place,
                      double tolerance) {
    std::vector<Segment> extent;
    if (count > 0) {
        Point low = place(0), high = low;
        for (std::size_t k = 0; k < count; ++k) {
            const Point p = place(k);
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        // About one thing a cell, where they are spread out.
        const double side = std::sqrt(static_cast<double>(count));
        extent.push_back({low, low + (high - low) * (1 / side)});
    }
    SpatialGrid grid(SpatialGrid::cellFor(extent, tolerance));
    for (std::size_t k = 0; k < count; ++k) {
        grid.add(k, place(k));
    }
    return grid;
}

// Places kept on shelves by a key that things alike share, each shelf a grid of its own: of the
// things on one shelf, the nearest that fits.
template <typename Key>
class Shelves {
  public:
    Shelves(std::size_t count, const std::function<Key(std::size_t)>& keyOf,
            const std::function<Point(std::size_t)>& place, double tolerance) {
        std::map<Key, std::vector<std::size_t>> members;
        for (std::size_t k = 0; k < count; ++k) {
            members[keyOf(k)].push_back(k);
        }
        for (auto& member : members) {
            std::vector<std::size_t>& ids = member.second;
            SpatialGrid grid = placeGrid(
                ids.size(), [&](std::size_t i) { return place(ids[i]); }, tolerance);
            shelves_.emplace(member.first, Shelf{std::move(ids), std::move(grid)});
        }
    }

    // The nearest to `place` on the shelf `key` that `distanceTo` accepts, with its distance.
    template <typename DistanceTo>
    std::optional<std::pair<double, std::size_t>> nearest(const Key& key, Point place,
                                                          DistanceTo distanceTo) const {
        const auto found = shelves_.find(key);
        if (found == shelves_.end()) {
            return std::nullopt;
        }
        const Shelf& shelf = found->second;
        const std::optional<std::size_t> i = shelf.grid.nearest(
            place,
            [&](std::size_t i) -> std::optional<double> { return distanceTo(shelf.ids[i]); });
        if (!i) {
            return std::nullopt;
        }
        return std::pair{*distanceTo(shelf.ids[*i]), shelf.ids[*i]};
    }

  private:
    struct Shelf {
        std::vector<std::size_t> ids;
        SpatialGrid grid;
    };
    std::map<Key, Shelf> shelves_;
};

// Figures drawn again over themselves show once, in the colour drawn last.
std::vector<Fill> fillsOf(const Drawing& drawing, double tolerance) {
    std::vector<Fill> fills;
    for (std::size_t k = 0; k < drawing.items.size(); ++k) {
        const Item& item = drawing.items[k];
        if ((item.kind != "polygon" && item.kind != "rectangle") || item.fill.empty()) {
            continue;
        }
        Fill fill{corners(item.points, tolerance), item.fill, k, ""};
        if (fill.corners.size() < 3) {
            continue;  // no inside to fill
        }
        fills.push_back(std::move(fill));
    }
    const SpatialGrid grid = placeGrid(
        fills.size(), [&](std::size_t k) { return meanOf(fills[k].corners); }, tolerance);
    std::vector<Fill> shown;
    for (std::size_t k = 0; k < fills.size(); ++k) {
        const std::vector<std::size_t> near =
            grid.near(meanOf(fills[k].corners), tolerance + reachBeyond);
        if (std::none_of(near.begin(), near.end(), [&](std::size_t later) {
                return later > k && sameRing(fills[k].corners, fills[later].corners, tolerance);
            })) {
            shown.push_back(fills[k]);
        }
    }
    return shown;
}

// The modulo adds the closing side from the last corner back to the first. An empty ring gives no
// sides, as the loop body is never entered.
std::vector<Segment> sidesOf(const std::vector<Point>& ring) {
    std::vector<Segment> sides;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        sides.push_back({ring[i], ring[(i + 1) % ring.size()]});
    }
    return sides;
}

// Every stretch of the sides of `a` lies within `tolerance` of a side of `b`, and the other way
// round: the rings run along each other, however many corners each has.
bool sameOutline(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
    auto covers = [tolerance](const std::vector<Point>& ring, const std::vector<Point>& by) {
        const std::vector<Segment> sides = sidesOf(by);
        SpatialGrid grid(SpatialGrid::cellFor(sides, tolerance));
        for (std::size_t k = 0; k < sides.size(); ++k) {
            grid.add(k, sides[k]);
        }
        for (const Segment& side : sidesOf(ring)) {
            std::vector<Segment> near;
            for (std::size_t k : grid.near(side, tolerance + reachBeyond)) {
                near.push_back(sides[k]);
            }
            if (!uncovered(side, near, tolerance).empty()) {
                return false;
            }
        }
        return true;
    };
    return covers(a, b) && covers(b, a);
}

// Works on its own copy, so the caller's points keep their place. The overload for segments below
// does the same.
std::vector<Point> moved(std::vector<Point> points, Point by) {
    for (Point& p : points) {
        p = p + by;
    }
    return points;
}

// Used for the difference between two centres, which is the shift from one ring to the other; both
// must therefore be measured in this same way.
Point ringCentre(const std::vector<Point>& ring) { return centreOf(sidesOf(ring)); }

// "the square from (0, 0) to (100, 100)", "the triangle with corners at (0, 0), (9, 0), (0, 9)"
std::string figureWords(const std::vector<Point>& ring, double tolerance) {
    const std::string name = figureName(ring, tolerance);
    if (name == "square" || name == "rectangle") {
        const auto [low, high] = boxOf(ring);
        return name + " from " + point(low) + " to " + point(high);
    }
    std::string words = name + " with corners at ";
    for (std::size_t i = 0; i < ring.size(); ++i) {
        words += (i > 0 ? ", " : "") + point(ring[i]);
    }
    return words;
}

std::string lineWords(const Segment& s) { return "line from " + point(s.a) + " to " + point(s.b); }

Mark segmentsMark(Mark::Side side, std::vector<Segment> segments) {
    Mark mark;
    mark.side = side;
    mark.segments = std::move(segments);
    return mark;
}

// Carries the ring's sides as well as its area, so the mark has an outline too.
Mark fillMark(Mark::Side side, const std::vector<Point>& ring) {
    Mark mark;
    mark.side = side;
    mark.fill = ring;
    mark.segments = sidesOf(ring);
    return mark;
}

// The radius stays 0 for things that only have a point to stand at, such as texts.
Mark placeMark(Mark::Side side, Point centre, double radius = 0) {
    Mark mark;
    mark.side = side;
    mark.centre = centre;
    mark.radius = radius;
    mark.place = true;
    return mark;
}

// A circle, an oval, an arc or a dot, as it shows: a dot and a circle filled in the colour of its
// outline (or with none) are both discs, the same when they show as wide and in one colour.
struct Round {
    const Item* item = nullptr;
    std::size_t index = 0;  // in the drawing
    bool disc = false;
    double size = 0;     // a disc's radius as shown, outline included; the item's rx otherwise
    std::string colour;  // a disc's; the outline's otherwise
};

std::vector<Round> roundItemsOf(const Drawing& drawing) {
    std::vector<Round> round;
    for (std::size_t k = 0; k < drawing.items.size(); ++k) {
        const Item& item = drawing.items[k];
        if (item.kind != "circle" && item.kind != "oval" && item.kind != "dot" &&
            item.kind != "arc") {
            continue;
        }
        Round r{&item, k, false, item.rx, item.outline};
        if (item.kind == "dot") {
            // The disc shown is a pixel wider than the dot's diameter.
            r.disc = true;
            r.size = item.rx + 0.5;
            r.colour = item.colour;
        } else if (item.kind == "circle" && !item.fill.empty() &&
                   (item.outline.empty() || item.outline == item.fill)) {
            r.disc = true;
            r.size = item.rx + (item.outline.empty() ? 0 : item.width / 2);
            r.colour = item.fill;
        }
        round.push_back(std::move(r));
    }
    return round;
}

// A round item that may be drawn as strokes: a curve with an outline, without a fill unless it
// is a circle (whose fill may be a figure's).
bool tracedCurve(const Round& round) {
    return !round.disc && round.item->kind != "dot" && !round.item->outline.empty() &&
           (round.item->fill.empty() || round.item->kind == "circle");
}

// Pairs each element of `reference` with the first unpaired one of `pupil` that `same` accepts,
// looked for among those `near` gives (all that `same` may accept, in order).
template <typename T>
std::vector<std::optional<std::size_t>> pairUp(
    const std::vector<T>& reference, const std::vector<T>& pupil, std::vector<bool>& pupilTaken,
    const std::function<bool(const T&, const T&)>& same, const std::vector<bool>& referenceDone,
    const std::function<std::vector<std::size_t>(const T&)>& near) {
    std::vector<std::optional<std::size_t>> partner(reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (referenceDone[i]) {
            continue;
        }
        for (std::size_t j : near(reference[i])) {
            if (!pupilTaken[j] && same(reference[i], pupil[j])) {
                partner[i] = j;
                pupilTaken[j] = true;
                break;
            }
        }
    }
    return partner;
}

class Comparer {
  public:
    Comparer(const Drawing& reference, const Drawing& pupil, const CompareOptions& options)
        : reference_(reference), pupil_(pupil), options_(options), tolerance_(options.tolerance) {}

    Comparison run() {
        refStrokes_ = strokesOf(reference_);
        pupilStrokes_ = strokesOf(pupil_);
        // Figures of lines are looked for among lines and outlines, before curves join them.
        refSegments_ = segmentsOf(refStrokes_);
        pupilSegments_ = segmentsOf(pupilStrokes_);
        pairRoundItems();
        bothAtOnce(
            big(), [&] { pupilIndex_ = std::make_unique<StrokeIndex>(pupilStrokes_, tolerance_); },
            [&] { refIndex_ = std::make_unique<StrokeIndex>(refStrokes_, tolerance_); });
        std::vector<KindTally> kinds;
        kinds.push_back(compareFills());
        compareStrokes();
        kinds.push_back(compareRoundItems());
        kinds.push_back(strokes_);  // curves drawn as strokes and strokes as curves included
        kinds.push_back(comparePlacedItems("text"));
        KindTally placed = comparePlacedItems("image");
        placed.add(comparePlacedItems("button"));
        kinds.push_back(placed);
        kinds.push_back(compareBackground());
        if (options_.withAgents) {
            kinds.push_back(compareAgents());
        }
        result_.differences.insert(result_.differences.begin(), first_.begin(), first_.end());
        result_.matchedShare =
            result_.equal() ? 1.0 : std::min(drawnShare(kinds), Comparison::mostWhenDiffering);
        return result_;
    }

  private:
    // Whether the drawings' strokes are many enough to pay for a thread of their own.
    bool big() const { return refStrokes_.size() + pupilStrokes_.size() > 20'000; }

    // Keeps the order and number of the strokes, so that one index serves both lists.
    // compareStrokes and findMovedFigures depend on this when they go from a piece to its stroke
    // and on to its group.
    static std::vector<Segment> segmentsOf(const std::vector<Stroke>& strokes) {
        std::vector<Segment> segments;
        for (const Stroke& stroke : strokes) {
            segments.push_back(stroke.segment);
        }
        return segments;
    }

    // With ignoreColour any two colours pass, even an empty one against a named one. Where filled
    // against unfilled must still be told, the caller has to test for it, as compareRoundItems
    // does.
    bool sameColour(const std::string& a, const std::string& b) const {
        return options_.ignoreColour || a == b;
    }

    void add(std::string what, std::string message, std::vector<Mark> marks) {
        result_.differences.push_back({std::move(what), std::move(message), std::move(marks)});
    }

    // Figures in the wrong place are what a learner most needs to hear of: they come first.
    void addFirst(std::string message, std::vector<Mark> marks) {
        first_.push_back({"moved", std::move(message), std::move(marks)});
    }

    // Filled figures, and filled circles laid over them: a circle's fill counts here only where
    // it is the same as a figure's (a circle is compared as an item otherwise).
    KindTally compareFills() {
        std::vector<Fill> refFills = fillsOf(reference_, tolerance_);
        std::vector<Fill> pupilFills = fillsOf(pupil_, tolerance_);
        refFills.insert(refFills.end(), refCircleFills_.begin(), refCircleFills_.end());
        pupilFills.insert(pupilFills.end(), pupilCircleFills_.begin(), pupilCircleFills_.end());
        std::vector<bool> taken(pupilFills.size(), false);
        std::vector<bool> done(refFills.size(), false);
        const SpatialGrid near = placeGrid(
            pupilFills.size(), [&](std::size_t j) { return boxMiddle(pupilFills[j].corners); },
            tolerance_);
        const auto partner = pairUp<Fill>(
            refFills, pupilFills, taken,
            [&](const Fill& a, const Fill& b) {
                if (!a.circle.empty() || !b.circle.empty()) {
                    // Boxes of one size first: looking along the outlines costs more.
                    const Point sizeA = boxSize(a.corners), sizeB = boxSize(b.corners);
                    return a.circle.empty() != b.circle.empty() &&
                           std::abs(sizeA.x - sizeB.x) <= 2 * tolerance_ + reachBeyond &&
                           std::abs(sizeA.y - sizeB.y) <= 2 * tolerance_ + reachBeyond &&
                           sameOutline(a.corners, b.corners, tolerance_);
                }
                return sameRing(a.corners, b.corners, tolerance_);
            },
            done,
            [&](const Fill& fill) {
                return near.near(boxMiddle(fill.corners), tolerance_ + reachBeyond);
            });
        KindTally tally;
        for (std::size_t i = 0; i < refFills.size(); ++i) {
            if (!refFills[i].circle.empty() && partner[i]) {
                refCircleFilled_.insert(refFills[i].item);
            }
        }
        for (std::size_t j = 0; j < pupilFills.size(); ++j) {
            if (!pupilFills[j].circle.empty() && taken[j]) {
                pupilCircleFilled_.insert(pupilFills[j].item);
            }
        }
        // Where the same figure may be elsewhere.
        const SpatialGrid centres = placeGrid(
            pupilFills.size(), [&](std::size_t j) { return ringCentre(pupilFills[j].corners); },
            tolerance_);
        for (std::size_t i = 0; i < refFills.size(); ++i) {
            const Fill& fill = refFills[i];
            if (!fill.circle.empty() && !partner[i]) {
                continue;
            }
            tally.asked += 1;
            const std::string figure =
                fill.circle.empty() ? figureWords(fill.corners, tolerance_) : fill.circle;
            if (partner[i]) {
                const Fill& theirs = pupilFills[*partner[i]];
                tally.matched += sameColour(fill.colour, theirs.colour) ? 1 : 0;
                if (!sameColour(fill.colour, theirs.colour)) {
                    add("fill",
                        "the " + figure + " is filled " + colourName(theirs.colour) + ", not " +
                            colourName(fill.colour),
                        {fillMark(Mark::Side::missing, fill.corners)});
                }
                continue;
            }
            if (pupilIndex_->covers(sidesOf(fill.corners))) {
                add("fill",
                    "the " + figure + " is not filled: it should be filled " +
                        colourName(fill.colour),
                    {fillMark(Mark::Side::missing, fill.corners)});
                continue;
            }
            // The same figure elsewhere: the nearest.
            const Point centre = ringCentre(fill.corners);
            const std::optional<std::size_t> there =
                centres.nearest(centre, [&](std::size_t j) -> std::optional<double> {
                    const Fill& theirs = pupilFills[j];
                    const Point by = ringCentre(theirs.corners) - centre;
                    if (taken[j] || !theirs.circle.empty() ||
                        theirs.corners.size() != fill.corners.size() ||
                        !sameRing(moved(fill.corners, by), theirs.corners, tolerance_)) {
                        return std::nullopt;
                    }
                    return length(by);
                });
            if (there) {
                const Fill& theirs = pupilFills[*there];
                const Point by = ringCentre(theirs.corners) - centre;
                taken[*there] = true;
                refQuiet_.insert(fill.item);
                pupilQuiet_.insert(theirs.item);
                addFirst("the filled " + figure + " is " + offsetWords(by, tolerance_ / 3),
                         {fillMark(Mark::Side::missing, fill.corners),
                          fillMark(Mark::Side::extra, theirs.corners)});
            } else {
                refQuiet_.insert(fill.item);
                add("missing", "the filled " + figure + " is missing",
                    {fillMark(Mark::Side::missing, fill.corners)});
            }
        }
        for (std::size_t j = 0; j < pupilFills.size(); ++j) {
            if (taken[j]) {
                continue;
            }
            const Fill& theirs = pupilFills[j];
            if (!theirs.circle.empty()) {
                continue;
            }
            const std::string figure = figureWords(theirs.corners, tolerance_);
            tally.extra += 1;
            if (refIndex_->covers(sidesOf(theirs.corners))) {
                add("fill",
                    "the " + figure + " should not be filled (it is filled " +
                        colourName(theirs.colour) + ")",
                    {fillMark(Mark::Side::extra, theirs.corners)});
            } else {
                pupilQuiet_.insert(theirs.item);
                add("extra", "there is an extra filled " + figure,
                    {fillMark(Mark::Side::extra, theirs.corners)});
            }
        }
        return tally;
    }

    void compareStrokes() {
        std::vector<Segment> missing, extra;
        std::vector<std::size_t> missingFrom, extraFrom;  // the stroke each piece belongs to
        double asked = 0, matched = 0, extraLength = 0;
        struct Look {
            Segment piece;
            const Stroke* reference;
            const Stroke* pupil;
        };
        std::vector<Look> looks;
        // What a stroke drawn exactly as another shows is found once, for the one that stands
        // for them all.
        std::vector<std::optional<StrokeOutcome>> outcomes(refStrokes_.size());
        for (std::size_t k = 0; k < refStrokes_.size(); ++k) {
            const Stroke& stroke = refStrokes_[k];
            const Segment& s = stroke.segment;
            std::optional<StrokeOutcome>& outcome = outcomes[refIndex_->shownAs(k)];
            if (!outcome) {
                outcome = strokeOutcome(stroke);
            }
            if (const auto curve = refCurves_.find(stroke.item); curve != refCurves_.end()) {
                Curve& traced = curve->second;
                traced.length += s.length();
                traced.unmatched += outcome->unmatched;
                traced.addPieces(outcome->missing);
                for (const auto& look : outcome->looks) {
                    traced.otherwise = traced.otherwise ? traced.otherwise : look.second;
                }
                continue;
            }
            asked += s.length();
            if (!refQuiet_.contains(stroke.item)) {
                missing.insert(missing.end(), outcome->missing.begin(), outcome->missing.end());
                missingFrom.insert(missingFrom.end(), outcome->missing.size(), k);
            }
            for (const auto& [part, theirs] : outcome->looks) {
                looks.push_back({part, &stroke, theirs});
            }
            matched += s.length() - outcome->unmatched;
        }
        std::vector<std::optional<std::vector<Stretch>>> extraOf(pupilStrokes_.size());
        for (std::size_t k = 0; k < pupilStrokes_.size(); ++k) {
            const Stroke& stroke = pupilStrokes_[k];
            std::optional<std::vector<Stretch>>& stretches = extraOf[pupilIndex_->shownAs(k)];
            if (!stretches) {
                stretches =
                    uncovered(stroke.segment, refIndex_->segmentsNear(stroke.segment), tolerance_);
            }
            if (const auto curve = pupilCurves_.find(stroke.item); curve != pupilCurves_.end()) {
                Curve& traced = curve->second;
                traced.length += stroke.segment.length();
                for (const Stretch& stretch : *stretches) {
                    traced.addPieces(
                        {{stroke.segment.at(stretch.from), stroke.segment.at(stretch.to)}});
                }
                continue;
            }
            for (const Stretch& stretch : *stretches) {
                extraLength += stretch.to - stretch.from;
                if (!pupilQuiet_.contains(stroke.item)) {
                    extra.push_back(
                        {stroke.segment.at(stretch.from), stroke.segment.at(stretch.to)});
                    extraFrom.push_back(k);
                }
            }
        }
        strokes_ = {asked, matched, extraLength};

        findMovedFigures(missing, missingFrom, extra, extraFrom);
        for (const Segment& piece : joined(missing, tolerance_)) {
            add("missing", "the " + lineWords(piece) + " is missing",
                {segmentsMark(Mark::Side::missing, {piece})});
        }
        for (const Look& look : looks) {
            if (look.pupil == nullptr) {
                continue;
            }
            add("look",
                "the " + lineWords(look.piece) + " is " + strokeHow(*look.pupil, *look.reference),
                {segmentsMark(Mark::Side::missing, {look.piece})});
        }
        for (const Segment& piece : joined(extra, tolerance_)) {
            add("extra", "there is an extra " + lineWords(piece),
                {segmentsMark(Mark::Side::extra, {piece})});
        }
    }

    // How a learner's stroke is drawn otherwise than the reference's: "red, not black, and 3 px
    // wide, not 1 px".
    std::string strokeHow(const Stroke& theirs, const Stroke& ours) const {
        std::string how;
        if (!sameColour(theirs.colour, ours.colour)) {
            how = colourName(theirs.colour) + ", not " + colourName(ours.colour);
        }
        if (std::abs(theirs.width - ours.width) >= 0.5) {
            how += (how.empty() ? "" : ", and ") + number(theirs.width) + " px wide, not " +
                   number(ours.width) + " px";
        }
        return how;
    }

    // How much of a reference stroke is not drawn alike, what of that is not drawn at all and
    // what is drawn otherwise.
    struct StrokeOutcome {
        double unmatched = 0;
        std::vector<Segment> missing;
        std::vector<std::pair<Segment, const Stroke*>> looks;  // and the learner's stroke there
    };

    StrokeOutcome strokeOutcome(const Stroke& stroke) const {
        const Segment& s = stroke.segment;
        StrokeOutcome outcome;
        std::vector<Segment> alike;
        for (std::size_t j : pupilIndex_->near(s)) {
            const Stroke& theirs = (*pupilIndex_)[j];
            if (sameColour(theirs.colour, stroke.colour) &&
                std::abs(theirs.width - stroke.width) < 0.5) {
                alike.push_back(theirs.segment);
            }
        }
        for (const Stretch& stretch : uncovered(s, alike, tolerance_)) {
            outcome.unmatched += stretch.to - stretch.from;
            const Segment piece{s.at(stretch.from), s.at(stretch.to)};
            // Of what is not drawn alike, what is drawn at all is drawn otherwise.
            double reached = 0;
            auto drawnOtherwise = [&](double from, double to) {
                if (to - from <= 0.01) {
                    return;
                }
                const Segment part{piece.at(from), piece.at(to)};
                outcome.looks.push_back({part, pupilStrokeAt((part.a + part.b) * 0.5)});
            };
            for (const Stretch& gap :
                 uncovered(piece, pupilIndex_->segmentsNear(piece), tolerance_)) {
                drawnOtherwise(reached, gap.from);
                outcome.missing.push_back({piece.at(gap.from), piece.at(gap.to)});
                reached = gap.to;
            }
            drawnOtherwise(reached, piece.length());
        }
        return outcome;
    }

    const Stroke* pupilStrokeAt(Point p) const {
        const Stroke* nearest = nullptr;
        double best = tolerance_;
        for (std::size_t k : pupilIndex_->near({p, p})) {
            const Stroke& stroke = (*pupilIndex_)[k];
            const double d = distanceToSegment(p, stroke.segment);
            if (d <= best) {
                best = d;
                nearest = &stroke;
            }
        }
        return nearest;
    }

    // The strokes of one group of touching ones in a drawing: a figure of lines.
    struct Figure {
        std::vector<Segment> segments;
        Point centre, low, high;            // and its bounding box
        std::unique_ptr<SpatialGrid> grid;  // made when first asked for

        const SpatialGrid& byPlace(double tolerance) {
            if (!grid) {
                grid = std::make_unique<SpatialGrid>(SpatialGrid::cellFor(segments, tolerance));
                for (std::size_t k = 0; k < segments.size(); ++k) {
                    grid->add(k, segments[k]);
                }
            }
            return *grid;
        }
    };

    // The figures of the groups `group` names, by group.
    static std::map<std::size_t, Figure> figuresOf(const std::vector<std::size_t>& group,
                                                   const std::vector<Segment>& segments) {
        std::map<std::size_t, Figure> figures;
        for (std::size_t i = 0; i < group.size(); ++i) {
            figures[group[i]].segments.push_back(segments[i]);
        }
        for (auto& [which, figure] : figures) {
            figure.centre = centreOf(figure.segments);
            // A segment drawn again exactly over itself covers and is covered as it was.
            std::unordered_set<std::array<double, 4>, NumbersHash> seen;
            std::erase_if(figure.segments, [&](const Segment& s) {
                return !seen.insert({s.a.x, s.a.y, s.b.x, s.b.y}).second;
            });
            figure.low = figure.high = figure.segments.front().a;
            for (const Segment& s : figure.segments) {
                for (const Point& p : {s.a, s.b}) {
                    figure.low = {std::min(figure.low.x, p.x), std::min(figure.low.y, p.y)};
                    figure.high = {std::max(figure.high.x, p.x), std::max(figure.high.y, p.y)};
                }
            }
        }
        return figures;
    }

    // Every stretch of every segment of `a`, moved by `aBy`, lies within the tolerance of some
    // segment of `b`, moved by `bBy`.
    bool covers(Figure& b, Point bBy, const Figure& a, Point aBy) const {
        const SpatialGrid& grid = b.byPlace(tolerance_);
        const Point back = Point{} - bBy;
        return std::all_of(a.segments.begin(), a.segments.end(), [&](const Segment& original) {
            const Segment s = {original.a + aBy, original.b + aBy};
            std::vector<Segment> covering;
            for (std::size_t k : grid.near({s.a + back, s.b + back}, tolerance_ + reachBeyond)) {
                const Segment& t = b.segments[k];
                covering.push_back({t.a + bBy, t.b + bBy});
            }
            return uncovered(s, covering, tolerance_).empty();
        });
    }

    // A figure of lines that is wholly missing where the reference has it and wholly there,
    // the same, somewhere else (the nearest such): named once, as moved. Its pieces are taken
    // out of the lists.
    void findMovedFigures(std::vector<Segment>& missing, std::vector<std::size_t>& missingFrom,
                          std::vector<Segment>& extra, std::vector<std::size_t>& extraFrom) {
        if (missingFrom.empty() || extraFrom.empty()) {
            return;
        }
        std::vector<std::size_t> refGroup, pupilGroup;
        std::map<std::size_t, Figure> ours, theirs;
        bothAtOnce(
            big(),
            [&] {
                pupilGroup = touchingGroups(pupilSegments_, tolerance_);
                theirs = figuresOf(pupilGroup, pupilSegments_);
            },
            [&] {
                refGroup = touchingGroups(refSegments_, tolerance_);
                ours = figuresOf(refGroup, refSegments_);
            });
        // The learner's figures with extra pieces, by their middles.
        std::vector<std::size_t> candidates;
        for (std::size_t e : extraFrom) {
            candidates.push_back(pupilGroup[e]);
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        // Figures the same when moved have bounding boxes of the same size, within twice the
        // tolerance (and the length of a gap too short to count): they are kept by size.
        const double sizeSlack = 2 * tolerance_ + 0.1;
        using Size = std::pair<std::int64_t, std::int64_t>;
        auto sizeOf = [&](const Figure& figure) {
            auto step = [&](double length) {
                return static_cast<std::int64_t>(
                    std::floor(std::clamp(length / sizeSlack, -1e15, 1e15)));
            };
            return Size{step(figure.high.x - figure.low.x), step(figure.high.y - figure.low.y)};
        };
        const Shelves<Size> middles(
            candidates.size(), [&](std::size_t c) { return sizeOf(theirs.at(candidates[c])); },
            [&](std::size_t c) { return theirs.at(candidates[c]).centre; }, tolerance_);
        std::set<std::size_t> refDone, pupilDone, refTried;
        for (std::size_t m : missingFrom) {
            const std::size_t r = refGroup[m];
            if (!refTried.insert(r).second) {
                continue;
            }
            Figure& figure = ours.at(r);
            const Point size = figure.high - figure.low;
            auto fits = [&](std::size_t c) -> std::optional<double> {
                const std::size_t p = candidates[c];
                Figure& other = theirs.at(p);
                const Point by = other.centre - figure.centre;
                const Point otherSize = other.high - other.low;
                if (pupilDone.contains(p) || length(by) <= tolerance_ ||
                    std::abs(size.x - otherSize.x) > sizeSlack ||
                    std::abs(size.y - otherSize.y) > sizeSlack || !covers(other, {}, figure, by) ||
                    !covers(figure, by, other, {})) {
                    return std::nullopt;
                }
                return length(by);
            };
            // The nearest of the sizes around this one's, the first among equally near ones.
            std::optional<std::pair<double, std::size_t>> there;
            const Size own = sizeOf(figure);
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const auto found =
                        middles.nearest({own.first + dx, own.second + dy}, figure.centre, fits);
                    if (found && (!there || *found < *there)) {
                        there = found;
                    }
                }
            }
            if (!there) {
                continue;
            }
            const std::size_t p = candidates[there->second];
            const Figure& other = theirs.at(p);
            const Point by = other.centre - figure.centre;
            refDone.insert(r);
            pupilDone.insert(p);
            addFirst(
                "the " + figureOfLines(figure.segments) + " is " + offsetWords(by, tolerance_ / 3),
                {segmentsMark(Mark::Side::missing, figure.segments),
                 segmentsMark(Mark::Side::extra, other.segments)});
        }
        auto drop = [](std::vector<Segment>& pieces, std::vector<std::size_t>& from,
                       const std::vector<std::size_t>& group, const std::set<std::size_t>& done) {
            std::vector<Segment> kept;
            std::vector<std::size_t> keptFrom;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (!done.contains(group[from[i]])) {
                    kept.push_back(pieces[i]);
                    keptFrom.push_back(from[i]);
                }
            }
            pieces = kept;
            from = keptFrom;
        };
        drop(missing, missingFrom, refGroup, refDone);
        drop(extra, extraFrom, pupilGroup, pupilDone);
    }

    // A closed figure by its corners, an open one by its lines.
    std::string figureOfLines(const std::vector<Segment>& figure) {
        const std::vector<Segment> sides = joined(figure, tolerance_);
        if (sides.size() == 1) {
            return lineWords(sides.front());
        }
        // Corners in order around the figure, when its sides close one ring.
        std::vector<Point> ring = {sides.front().a, sides.front().b};
        std::vector<bool> used(sides.size(), false);
        used[0] = true;
        std::vector<Segment> ends;
        for (const Segment& side : sides) {
            ends.push_back({side.a, side.a});
            ends.push_back({side.b, side.b});
        }
        const SpatialGrid grid = placeGrid(
            ends.size(), [&](std::size_t k) { return ends[k].a; }, tolerance_);
        for (std::size_t step = 1; step < sides.size(); ++step) {
            bool next = false;
            std::vector<std::size_t> near;
            for (std::size_t end : grid.near(ring.back(), tolerance_ + reachBeyond)) {
                near.push_back(end / 2);
            }
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            for (std::size_t i : near) {
                if (next) {
                    break;
                }
                if (used[i]) {
                    continue;
                }
                if (distance(sides[i].a, ring.back()) <= tolerance_) {
                    ring.push_back(sides[i].b);
                } else if (distance(sides[i].b, ring.back()) <= tolerance_) {
                    ring.push_back(sides[i].a);
                } else {
                    continue;
                }
                used[i] = next = true;
            }
            if (!next) {
                return "figure of " + std::to_string(sides.size()) + " lines";
            }
        }
        if (distance(ring.front(), ring.back()) > tolerance_) {
            return "figure of " + std::to_string(sides.size()) + " lines";
        }
        ring.pop_back();
        return figureWords(corners(ring, tolerance_), tolerance_);
    }

    // Items of one kind by their radii (and an arc's angles); a dot and a circle as discs.
    bool sameRoundSize(const Round& a, const Round& b) const {
        const double t = tolerance_;
        const Item& x = *a.item;
        const Item& y = *b.item;
        if (x.kind != y.kind) {
            return a.disc && b.disc && std::abs(a.size - b.size) <= t;
        }
        return std::abs(x.rx - y.rx) <= t && std::abs(x.ry - y.ry) <= t &&
               std::abs(x.start - y.start) <= 1 && std::abs(x.extent - y.extent) <= 1;
    }
    bool sameRound(const Round& a, const Round& b) const {
        return sameRoundSize(a, b) && distance(a.item->centre, b.item->centre) <= tolerance_;
    }

    static std::string roundWords(const Round& round) {
        const Item& item = *round.item;
        if (item.kind == "dot") {
            return "dot at " + point(item.centre);
        }
        if (item.kind == "circle") {
            return "circle at " + point(item.centre) + " with radius " + number(item.rx);
        }
        return item.kind + " at " + point(item.centre);
    }

    // What of a curve laid over the strokes as pieces is drawn: its length, what of it is not
    // drawn alike (of the reference's) and the pieces of it not drawn at all (of the reference's)
    // or drawn where the reference has nothing (of the learner's), with a learner's stroke that
    // draws it otherwise.
    struct Curve {
        std::size_t round = 0;  // which of the drawing's round items
        double length = 0, unmatched = 0, gone = 0;
        std::vector<Segment> pieces;
        const Stroke* otherwise = nullptr;
        bool settled = false;  // judged as strokes, not as an item

        void addPieces(const std::vector<Segment>& more) {
            for (const Segment& piece : more) {
                pieces.push_back(piece);
                gone += piece.length();
            }
        }
    };

    // At most this many pieces for one curve, and for all of both drawings' curves together:
    // a curve beyond them is compared as an item only.
    static constexpr std::size_t piecesPerCurve = 4096;
    static constexpr std::size_t piecesInAll = 1'000'000;

    // Round items are paired with the same ones of the other drawing; the curves left over are
    // laid over the strokes as short pieces within a tenth of the tolerance of the curve, so that
    // a curve traced by moves or arcs, and moves or arcs traced by a curve, are found drawn.
    void pairRoundItems() {
        const auto place = [](const Round& round) { return round.item->centre; };
        const auto same = [this](const Round& a, const Round& b) { return sameRound(a, b); };
        refRound_ = shownOnly<Round>(roundItemsOf(reference_), same, place);
        pupilRound_ = shownOnly<Round>(roundItemsOf(pupil_), same, place);
        std::vector<bool> taken(pupilRound_.size(), false), done(refRound_.size(), false);
        const SpatialGrid places = placeGrid(
            pupilRound_.size(), [&](std::size_t j) { return pupilRound_[j].item->centre; },
            tolerance_);
        const auto partner =
            pairUp<Round>(refRound_, pupilRound_, taken, same, done, [&](const Round& round) {
                return places.near(round.item->centre, tolerance_ + reachBeyond);
            });
        refPaired_.clear();
        for (const auto& p : partner) {
            refPaired_.push_back(p.has_value());
        }
        pupilPaired_ = taken;
        if (!(tolerance_ > 0)) {
            return;  // no strokes run along a curve within no tolerance: only the same item does
        }
        const double closeness = std::max(tolerance_ / 10, 0.01);
        std::size_t left = piecesInAll;
        auto lay = [&](const std::vector<Round>& round, const std::vector<bool>& paired,
                       std::vector<Stroke>& strokes, std::map<std::size_t, Curve>& curves,
                       std::vector<Fill>& fills) {
            for (std::size_t i = 0; i < round.size(); ++i) {
                if (paired[i] || !tracedCurve(round[i])) {
                    continue;
                }
                const Item& item = *round[i].item;
                const std::vector<Segment> pieces =
                    curvePieces(item, closeness, std::min(left, piecesPerCurve));
                if (pieces.empty()) {
                    continue;
                }
                left -= pieces.size();
                curves[round[i].index].round = i;
                if (!item.fill.empty()) {
                    Fill fill{{}, item.fill, round[i].index, roundWords(round[i])};
                    for (const Segment& piece : pieces) {
                        fill.corners.push_back(piece.a);
                    }
                    fills.push_back(std::move(fill));
                }
                for (const Segment& piece : pieces) {
                    strokes.push_back({piece, item.outline, item.width, round[i].index});
                }
            }
        };
        lay(refRound_, refPaired_, refStrokes_, refCurves_, refCircleFills_);
        lay(pupilRound_, pupilPaired_, pupilStrokes_, pupilCurves_, pupilCircleFills_);
    }

    // The round items of `round` that are neither paired nor judged as strokes, by kind and
    // radius: whether one of them is alike to `like`, a curve.
    class Leftovers {
      public:
        Leftovers(const Comparer& comparer, const std::vector<Round>& round,
                  const std::vector<bool>& paired, const std::map<std::size_t, Curve>& curves)
            : comparer_(comparer), round_(round) {
            for (std::size_t i = 0; i < round.size(); ++i) {
                const auto curve = curves.find(round[i].index);
                if (!paired[i] && (curve == curves.end() || !curve->second.settled)) {
                    bySize_[key(round[i], 0)].push_back(i);
                }
            }
        }
        bool hasAlike(const Round& like) const {
            for (int step = -1; step <= 1; ++step) {
                const auto found = bySize_.find(key(like, step));
                if (found != bySize_.end() &&
                    std::any_of(found->second.begin(), found->second.end(), [&](std::size_t i) {
                        return comparer_.sameRoundSize(like, round_[i]);
                    })) {
                    return true;
                }
            }
            return false;
        }

      private:
        std::string key(const Round& round, int step) const {
            const double bin = comparer_.tolerance_ + reachBeyond;
            return round.item->kind + '\n' +
                   std::to_string(
                       static_cast<std::int64_t>(std::floor(std::min(round.item->rx / bin, 1e15))) +
                       step);
        }
        const Comparer& comparer_;
        const std::vector<Round>& round_;
        std::unordered_map<std::string, std::vector<std::size_t>> bySize_;
    };

    // A curve drawn wholly as the other drawing's strokes is drawn; one drawn in part says what
    // of it is missing or extra. One not drawn at all, or with one alike left over in the other
    // drawing, is compared as an item: it is missing, extra or elsewhere.
    void settleCurves() {
        constexpr double nothing = 1e-6;
        // A filled circle is drawn as strokes only where its fill is a figure's.
        auto unfilled = [](const Round& round, const std::set<std::size_t>& filled) {
            return round.item->fill.empty() || filled.contains(round.index);
        };
        for (auto& [index, curve] : pupilCurves_) {
            curve.settled =
                curve.gone <= nothing && unfilled(pupilRound_[curve.round], pupilCircleFilled_);
        }
        const Leftovers pupilLeft(*this, pupilRound_, pupilPaired_, pupilCurves_);
        for (auto& [index, curve] : refCurves_) {
            const Round& round = refRound_[curve.round];
            const Mark place = placeMark(Mark::Side::missing, round.item->centre, round.item->rx);
            if (!unfilled(round, refCircleFilled_)) {
                // compared as an item
            } else if (curve.unmatched <= nothing) {
                curve.settled = true;
            } else if (curve.gone <= nothing && curve.otherwise != nullptr) {
                const Stroke ours{{}, round.item->outline, round.item->width, index};
                add("look", "the " + roundWords(round) + " is " + strokeHow(*curve.otherwise, ours),
                    {place});
                curve.settled = true;
            } else if (!pupilLeft.hasAlike(round) && curve.gone < curve.length * 0.999) {
                add("missing", "part of the " + roundWords(round) + " is missing",
                    {segmentsMark(Mark::Side::missing, curve.pieces)});
                curve.settled = true;
            }
            if (curve.settled) {
                strokes_.add({curve.length, curve.length - curve.unmatched, 0});
            }
        }
        const Leftovers refLeft(*this, refRound_, refPaired_, refCurves_);
        for (auto& [index, curve] : pupilCurves_) {
            const Round& round = pupilRound_[curve.round];
            if (!curve.settled && unfilled(round, pupilCircleFilled_) && !refLeft.hasAlike(round) &&
                curve.gone < curve.length * 0.999) {
                add("extra", "there is an extra part of the " + roundWords(round),
                    {segmentsMark(Mark::Side::extra, curve.pieces)});
                curve.settled = true;
            }
            if (curve.settled) {
                strokes_.extra += curve.gone;
            }
        }
    }

    // Circles, ovals, dots and arcs: those not judged as strokes.
    KindTally compareRoundItems() {
        settleCurves();
        auto unsettled = [](const std::vector<Round>& round,
                            const std::map<std::size_t, Curve>& curves) {
            std::vector<Round> left;
            for (const Round& r : round) {
                const auto curve = curves.find(r.index);
                if (curve == curves.end() || !curve->second.settled) {
                    left.push_back(r);
                }
            }
            return left;
        };
        return compareSets<Round>(
            unsettled(refRound_, refCurves_), unsettled(pupilRound_, pupilCurves_),
            [this](const Round& a, const Round& b) { return sameRound(a, b); },
            [this](const Round& a, const Round& b) { return sameRoundSize(a, b); },
            [&](const Round& ours, const Round& theirs) {
                std::vector<std::string> how;
                const Item& a = *ours.item;
                const Item& b = *theirs.item;
                // A dot and a circle as discs by their colours; items of one kind by their own.
                const bool discs = a.kind != b.kind || a.kind == "dot";
                const std::string& ourColour = discs ? ours.colour : a.outline;
                const std::string& theirColour = discs ? theirs.colour : b.outline;
                if (!sameColour(ourColour, theirColour)) {
                    how.push_back(colourName(theirColour) + ", not " + colourName(ourColour));
                }
                if (discs) {
                    return how;
                }
                if (a.fill.empty() != b.fill.empty()) {
                    how.push_back(b.fill.empty()
                                      ? "not filled: it should be filled " + colourName(a.fill)
                                      : "filled " + colourName(b.fill) +
                                            ": it should not be filled");
                } else if (!sameColour(a.fill, b.fill)) {
                    how.push_back("filled " + colourName(b.fill) + ", not " + colourName(a.fill));
                }
                if (std::abs(a.width - b.width) >= 0.5) {
                    how.push_back(number(b.width) + " px wide, not " + number(a.width) + " px");
                }
                return how;
            },
            roundWords, [](const Round& round) { return round.item->centre; },
            [](const Round& round) { return round.item->rx; },
            [](const Round&) { return std::string("round"); });  // alike ones are of any kind
    }

    // Texts, pictures and push buttons: each stands at a point.
    KindTally comparePlacedItems(const std::string& kind) {
        auto collect = [&](const Drawing& drawing) {
            std::vector<Item> placed;
            for (const Item& item : drawing.items) {
                if (item.kind == kind || (kind == "button" && item.kind == "window")) {
                    placed.push_back(item);
                }
            }
            return placed;
        };
        const std::vector<Item> ours = collect(reference_), theirs = collect(pupil_);
        auto alike = [](const Item& a, const Item& b) {
            return a.kind == b.kind && a.text == b.text && a.pixels == b.pixels &&
                   a.anchor == b.anchor;
        };
        auto same = [&](const Item& a, const Item& b) {
            return alike(a, b) && distance(a.point, b.point) <= tolerance_;
        };
        auto words = [](const Item& item) {
            if (item.kind == "text") {
                return "text \"" + item.text + "\" at " + point(item.point);
            }
            if (item.kind == "image") {
                return "picture of " + std::to_string(item.imageWidth) + " x " +
                       std::to_string(item.imageHeight) + " px at " + point(item.point);
            }
            if (item.kind == "button") {
                return "button \"" + item.text + "\" at " + point(item.point);
            }
            return "window at " + point(item.point);
        };
        return compareSets<Item>(
            ours, theirs, same, alike,
            [&](const Item& a, const Item& b) {
                std::vector<std::string> how;
                if (!sameColour(a.colour, b.colour)) {
                    how.push_back(colourName(b.colour) + ", not " + colourName(a.colour));
                }
                if (a.kind == "button" && !sameColour(a.fill, b.fill)) {
                    how.push_back("on " + colourName(b.fill) + ", not on " + colourName(a.fill));
                }
                if (a.font != b.font) {
                    how.push_back("written in " + fontWords(b.font) + ", not in " +
                                  fontWords(a.font));
                }
                return how;
            },
            words, [](const Item& item) { return item.point; }, [](const Item&) { return 0.0; },
            [](const Item& item) {
                return item.kind + '\n' + item.text + '\n' + item.pixels + '\n' + item.anchor;
            });
    }

    static std::string fontWords(const TextFont& font) {
        return font.family + " " + std::to_string(font.size) + " " + font.style;
    }

    // A background of another colour counts as a kind of its own, wholly not as asked.
    KindTally compareBackground() {
        if (sameColour(reference_.background, pupil_.background)) {
            return {};
        }
        add("colour",
            "the background is " + colourName(pupil_.background) + ", not " +
                colourName(reference_.background),
            {});
        return {1, 0, 0};
    }

    KindTally compareAgents() {
        const double t = tolerance_;
        auto turned = [](double a, double b) {
            const double d = std::fmod(std::abs(a - b), 360.0);
            return std::min(d, 360 - d);
        };
        auto alike = [](const Agent& a, const Agent& b) { return a.shape == b.shape; };
        auto same = [&](const Agent& a, const Agent& b) {
            return alike(a, b) && distance(a.position, b.position) <= t &&
                   turned(a.heading, b.heading) <= 1;
        };
        return compareSets<Agent>(
            reference_.agents, pupil_.agents, same, alike,
            [&](const Agent& a, const Agent& b) {
                std::vector<std::string> how;
                if (!sameColour(a.outline, b.outline)) {
                    how.push_back("outlined " + colourName(b.outline) + ", not " +
                                  colourName(a.outline));
                }
                if (!sameColour(a.fill, b.fill)) {
                    how.push_back("filled " + colourName(b.fill) + ", not " + colourName(a.fill));
                }
                return how;
            },
            [](const Agent& agent) {
                return "agent (" + agent.shape + ") at " + point(agent.position) + " facing " +
                       number(agent.heading) + "°";
            },
            [](const Agent& agent) { return agent.position; }, [](const Agent&) { return 0.0; },
            [](const Agent& agent) { return agent.shape; });
    }

    // Of things drawn again over themselves, each shows once, as drawn last. The same ones stand
    // within the tolerance of each other.
    template <typename T>
    std::vector<T> shownOnly(const std::vector<T>& all,
                             const std::function<bool(const T&, const T&)>& same,
                             const std::function<Point(const T&)>& place) const {
        const SpatialGrid grid = placeGrid(
            all.size(), [&](std::size_t k) { return place(all[k]); }, tolerance_);
        std::vector<T> shown;
        for (std::size_t k = 0; k < all.size(); ++k) {
            const std::vector<std::size_t> near =
                grid.near(place(all[k]), tolerance_ + reachBeyond);
            if (std::none_of(near.begin(), near.end(), [&](std::size_t later) {
                    return later > k && same(all[k], all[later]);
                })) {
                shown.push_back(all[k]);
            }
        }
        return shown;
    }

    // Things that match one to one: the same one is fine or looks otherwise (`how`), one alike
    // elsewhere (the nearest) has moved, the rest are missing or extra. Those alike have the
    // same `kindOf`. Each of the reference's the same and looking alike counts as drawn as
    // asked, each of the learner's that stands for none of the reference's as extra.
    template <typename T>
    KindTally compareSets(std::vector<T> ours, std::vector<T> theirs,
                          const std::function<bool(const T&, const T&)>& same,
                          const std::function<bool(const T&, const T&)>& alike,
                          const std::function<std::vector<std::string>(const T&, const T&)>& how,
                          const std::function<std::string(const T&)>& words,
                          const std::function<Point(const T&)>& place,
                          const std::function<double(const T&)>& radius,
                          const std::function<std::string(const T&)>& kindOf) {
        const double reach = tolerance_ + reachBeyond;
        ours = shownOnly(ours, same, place);
        theirs = shownOnly(theirs, same, place);
        KindTally tally;
        tally.asked = static_cast<double>(ours.size());
        std::vector<bool> taken(theirs.size(), false), done(ours.size(), false);
        const SpatialGrid places = placeGrid(
            theirs.size(), [&](std::size_t j) { return place(theirs[j]); }, tolerance_);
        const auto partner = pairUp<T>(ours, theirs, taken, same, done, [&](const T& element) {
            return places.near(place(element), reach);
        });
        // Those alike are of one kind.
        const Shelves<std::string> kinds(
            theirs.size(), [&](std::size_t j) { return kindOf(theirs[j]); },
            [&](std::size_t j) { return place(theirs[j]); }, tolerance_);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (!partner[i]) {
                continue;
            }
            done[i] = true;
            const std::vector<std::string> differences = how(ours[i], theirs[*partner[i]]);
            tally.matched += differences.empty() ? 1 : 0;
            for (const std::string& difference : differences) {
                add("look", "the " + words(ours[i]) + " is " + difference,
                    {placeMark(Mark::Side::missing, place(ours[i]), radius(ours[i]))});
            }
        }
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (done[i]) {
                continue;
            }
            const std::vector<Mark> missingMark = {
                placeMark(Mark::Side::missing, place(ours[i]), radius(ours[i]))};
            // One alike elsewhere: the nearest.
            const Point here = place(ours[i]);
            const auto elsewhere =
                kinds.nearest(kindOf(ours[i]), here, [&](std::size_t j) -> std::optional<double> {
                    if (taken[j] || !alike(ours[i], theirs[j])) {
                        return std::nullopt;
                    }
                    return distance(here, place(theirs[j]));
                });
            if (!elsewhere) {
                add("missing", "the " + words(ours[i]) + " is missing", missingMark);
                continue;
            }
            taken[elsewhere->second] = true;
            const T& there = theirs[elsewhere->second];
            std::vector<Mark> marks = missingMark;
            marks.push_back(placeMark(Mark::Side::extra, place(there), radius(there)));
            add("moved", "the " + words(ours[i]) + " is at " + point(place(there)) + " instead",
                marks);
        }
        for (std::size_t j = 0; j < theirs.size(); ++j) {
            if (!taken[j]) {
                tally.extra += 1;
                add("extra", "there is an extra " + words(theirs[j]),
                    {placeMark(Mark::Side::extra, place(theirs[j]), radius(theirs[j]))});
            }
        }
        return tally;
    }

    const Drawing& reference_;
    const Drawing& pupil_;
    CompareOptions options_;
    double tolerance_;
    std::vector<Stroke> refStrokes_, pupilStrokes_;
    std::vector<Segment> refSegments_, pupilSegments_;
    std::unique_ptr<StrokeIndex> refIndex_, pupilIndex_;
    // The round items as shown, whether each is the same as one of the other drawing's, and
    // the curves among the rest laid over the strokes, by their index in the drawing.
    std::vector<Round> refRound_, pupilRound_;
    std::vector<bool> refPaired_, pupilPaired_;
    std::map<std::size_t, Curve> refCurves_, pupilCurves_;
    // Filled circles as figures, and those of them whose fill is the same as a figure's.
    std::vector<Fill> refCircleFills_, pupilCircleFills_;
    std::set<std::size_t> refCircleFilled_, pupilCircleFilled_;
    KindTally strokes_;
    // Items whose outline a difference of their filled figure already names.
    std::set<std::size_t> refQuiet_, pupilQuiet_;
    std::vector<Difference> first_;
    Comparison result_;
};

}  // namespace

Comparison compare(const Drawing& reference, const Drawing& pupil, const CompareOptions& options) {
    // A fresh Comparer for each call, so nothing carries over from one comparison to the next.
    return Comparer(reference, pupil, options).run();
}

}  // namespace zib::grade
