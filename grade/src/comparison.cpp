/*
 * Works out how a pupil's drawing differs from a reference and returns worded differences, marks
 * that show where they are, and the share of line length that matches. A Comparer flattens lines
 * and figure outlines into strokes, then takes fills, strokes, round items, placed items, the
 * background and, if asked, agents in turn, each pass adding to one shared result. Strokes are
 * judged by which stretches lie near the other drawing's, while round items, placed items and
 * agents are paired one to one. The fill pass must precede the stroke pass, because it records the
 * items whose outlines the stroke pass should leave unnamed.
 */
#include "comparison.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

#include "wording.hpp"

namespace zib::grade {

namespace {

// A piece of a line or of a figure's outline, with how it is drawn and where it comes from.
struct Stroke {
    Segment segment;
    std::string colour;
    double width = 1;
    // Index into Drawing::items. All sides of one figure share it, so the quiet sets can silence a
    // whole outline at once.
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

// A filled figure by its corners.
struct Fill {
    // Read as a ring: the last corner joins the first, which is not repeated at the end.
    std::vector<Point> corners;
    std::string colour;
    std::size_t item = 0;
};

// Figures drawn again over themselves show once, in the colour drawn last.
std::vector<Fill> fillsOf(const Drawing& drawing, double tolerance) {
    std::vector<Fill> fills;
    for (std::size_t k = 0; k < drawing.items.size(); ++k) {
        const Item& item = drawing.items[k];
        if ((item.kind != "polygon" && item.kind != "rectangle") || item.fill.empty()) {
            continue;
        }
        Fill fill{corners(item.points, tolerance), item.fill, k};
        if (fill.corners.size() < 3) {
            continue;  // no inside to fill
        }
        // Removing the earlier ring before adding the new one keeps every ring in the list once. A
        // square filled red and then blue leaves a single blue entry that carries the index of the
        // second item. Only the same ring is removed; a figure hidden under a different, larger
        // one stays.
        std::erase_if(fills, [&](const Fill& earlier) {
            return sameRing(earlier.corners, fill.corners, tolerance);
        });
        fills.push_back(std::move(fill));
    }
    return fills;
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

// Works on its own copy, so the caller's points keep their place. The overload for segments below
// does the same.
std::vector<Point> moved(std::vector<Point> points, Point by) {
    for (Point& p : points) {
        p = p + by;
    }
    return points;
}

std::vector<Segment> moved(std::vector<Segment> segments, Point by) {
    for (Segment& s : segments) {
        s = {s.a + by, s.b + by};
    }
    return segments;
}

// Every stretch of every segment of `a` lies within the tolerance of some segment of `b`.
bool covers(const std::vector<Segment>& b, const std::vector<Segment>& a, double tolerance) {
    // The test goes one way, and the covering set comes first in the arguments. Two sets are equal
    // only if each covers the other, which takes two calls, as in findMovedFigures. An empty `a`
    // is covered by anything.
    return std::all_of(a.begin(), a.end(),
                       [&](const Segment& s) { return uncovered(s, b, tolerance).empty(); });
}

// Used for the difference between two centres, which is the shift from one ring to the other; both
// must therefore be measured in this same way.
Point ringCentre(const std::vector<Point>& ring) { return centreOf(sidesOf(ring)); }

// "the square from (0, 0) to (100, 100)", "the triangle with corners at (0, 0), (9, 0), (0, 9)"
std::string figureWords(const std::vector<Point>& ring, double tolerance) {
    const std::string name = figureName(ring, tolerance);
    // Two opposite corners are enough here, and taking the smallest and largest coordinates makes
    // the words independent of where the ring starts and which way it runs: (100, 0), (100, 100),
    // (0, 100), (0, 0) still gives "from (0, 0) to (100, 100)". Any other figure is told by its
    // corners in ring order. The ring must not be empty.
    if (name == "square" || name == "rectangle") {
        Point low = ring[0], high = ring[0];
        for (const Point& p : ring) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        return name + " from " + point(low) + " to " + point(high);
    }
    std::string words = name + " with corners at ";
    for (std::size_t i = 0; i < ring.size(); ++i) {
        words += (i > 0 ? ", " : "") + point(ring[i]);
    }
    return words;
}

std::string lineWords(const Segment& s) { return "line from " + point(s.a) + " to " + point(s.b); }

// Joins pieces that continue each other along one straight line, so that a side drawn in two
// moves is named once.
std::vector<Segment> joined(std::vector<Segment> pieces, double tolerance) {
    // After each merge the search starts again from the first pair, since the longer piece may now
    // reach one that was passed over before. Every merge removes one piece, so the loop ends. The
    // pieces (0, 0)-(50, 0) and (50, 0)-(100, 0) become (0, 0)-(100, 0).
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < pieces.size() && !changed; ++i) {
            for (std::size_t j = i + 1; j < pieces.size() && !changed; ++j) {
                const Segment& s = pieces[i];
                const Segment& t = pieces[j];
                const double ls = s.length(), lt = t.length();
                // A piece of no length has no direction, and dividing by its length would spoil
                // the tests below. It stays in the list unjoined.
                if (ls == 0 || lt == 0) {
                    continue;
                }
                const Point u = (s.b - s.a) * (1 / ls), w = (t.b - t.a) * (1 / lt);
                // The cross product of two unit vectors is the sine of the angle between them, so
                // 0.02 allows a little over one degree. The absolute value lets pieces drawn in
                // opposite directions join.
                const bool parallel = std::abs(u.x * w.y - u.y * w.x) < 0.02;
                // Stretches the first piece far beyond both ends to stand for its whole line, then
                // asks that both ends of the second lie close to it. Without this, two parallel
                // lines side by side within the tolerance would be merged into one.
                const bool onLine =
                    distanceToSegment(t.a, {s.a - u * 1e6, s.a + u * 1e6}) <= tolerance / 2 &&
                    distanceToSegment(t.b, {s.a - u * 1e6, s.a + u * 1e6}) <= tolerance / 2;
                // Three ends are enough to test: when two pieces on one line meet, either an end
                // of `t` lies on `s`, or `s` lies inside `t` and then its start does too. Pieces
                // on the same line with a gap between them stay apart.
                const bool touching = distanceToSegment(t.a, s) <= tolerance ||
                                      distanceToSegment(t.b, s) <= tolerance ||
                                      distanceToSegment(s.a, t) <= tolerance;
                if (!parallel || !onLine || !touching) {
                    continue;
                }
                // The two extremes along the first piece's direction.
                auto along = [&](Point p) { return (p.x - s.a.x) * u.x + (p.y - s.a.y) * u.y; };
                // Copies of the points, needed because `s` refers to pieces[i], which is
                // overwritten below while the chosen ends are still being read.
                const std::vector<Point> ends = {s.a, s.b, t.a, t.b};
                // Sorting by position along `s` copes with either drawing direction: for (0,
                // 0)-(50, 0) and (100, 0)-(50, 0) the positions are 0, 50, 100 and 50, so the ends
                // are (0, 0) and (100, 0).
                const auto [low, high] = std::minmax_element(
                    ends.begin(), ends.end(),
                    [&](const Point& p, const Point& q) { return along(p) < along(q); });
                pieces[i] = {*low, *high};
                // j is greater than i, so the merged piece keeps its index. Setting `changed` then
                // ends both inner loops before any index or reference into the shortened list is
                // used again.
                pieces.erase(pieces.begin() + static_cast<long>(j));
                changed = true;
            }
        }
    }
    return pieces;
}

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

// Pairs each element of `reference` with the first unpaired one of `pupil` that `same` accepts.
template <typename T>
std::vector<std::optional<std::size_t>> pairUp(const std::vector<T>& reference,
                                               const std::vector<T>& pupil,
                                               std::vector<bool>& pupilTaken,
                                               const std::function<bool(const T&, const T&)>& same,
                                               const std::vector<bool>& referenceDone) {
    // The result has one entry for each reference element, empty where no partner was found or
    // where referenceDone told it to skip the element. pupilTaken is both read and updated, so a
    // second call with the same vector cannot hand out an element that the first call already
    // used.
    std::vector<std::optional<std::size_t>> partner(reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (referenceDone[i]) {
            continue;
        }
        for (std::size_t j = 0; j < pupil.size(); ++j) {
            if (!pupilTaken[j] && same(reference[i], pupil[j])) {
                partner[i] = j;
                pupilTaken[j] = true;
                break;
            }
        }
    }
    return partner;
}

// Good for one run: the passes append to result_, first_ and the quiet sets, and nothing clears
// them. It keeps references to both drawings, which must outlive it.
class Comparer {
  public:
    Comparer(const Drawing& reference, const Drawing& pupil, const CompareOptions& options)
        : reference_(reference), pupil_(pupil), options_(options), tolerance_(options.tolerance) {}

    Comparison run() {
        // The strokes and their segments have to be ready before compareFills, which looks in them
        // for outlines drawn without a filling.
        refStrokes_ = strokesOf(reference_);
        pupilStrokes_ = strokesOf(pupil_);
        refSegments_ = segmentsOf(refStrokes_);
        pupilSegments_ = segmentsOf(pupilStrokes_);
        compareFills();
        compareStrokes();
        compareRoundItems();
        comparePlacedItems("text");
        comparePlacedItems("image");
        comparePlacedItems("button");
        compareBackground();
        if (options_.withAgents) {
            compareAgents();
        }
        // Put in front only once every pass is done. Within first_ the moved fills come before the
        // moved figures of lines, in the order the passes found them.
        result_.differences.insert(result_.differences.begin(), first_.begin(), first_.end());
        return result_;
    }

  private:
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

    void compareFills() {
        // Each reference figure ends in one of four ways, tried in this order: the same ring in
        // place, where only the colour can differ; its outline drawn but not filled; the same ring
        // elsewhere; missing. Pupil figures left untaken are then either outlines that should have
        // stayed unfilled or extra figures.
        const std::vector<Fill> refFills = fillsOf(reference_, tolerance_);
        const std::vector<Fill> pupilFills = fillsOf(pupil_, tolerance_);
        std::vector<bool> taken(pupilFills.size(), false);
        std::vector<bool> done(refFills.size(), false);
        // All figures that stand in place are paired before any search elsewhere, so a correctly
        // placed square is not used up as the moved copy of another square of the same size.
        const auto partner = pairUp<Fill>(
            refFills, pupilFills, taken,
            [&](const Fill& a, const Fill& b) {
                return sameRing(a.corners, b.corners, tolerance_);
            },
            done);
        for (std::size_t i = 0; i < refFills.size(); ++i) {
            const Fill& fill = refFills[i];
            const std::string figure = figureWords(fill.corners, tolerance_);
            if (partner[i]) {
                const Fill& theirs = pupilFills[*partner[i]];
                if (!sameColour(fill.colour, theirs.colour)) {
                    add("fill",
                        "the " + figure + " is filled " + colourName(theirs.colour) + ", not " +
                            colourName(fill.colour),
                        {fillMark(Mark::Side::missing, fill.corners)});
                }
                continue;
            }
            // Looks at all the pupil's strokes whatever their colour or item, so an outline put
            // together from single lines counts too. The item is not made quiet here: the stroke
            // pass still has to report an outline of the wrong colour or width.
            if (covers(pupilSegments_, sidesOf(fill.corners), tolerance_)) {
                add("fill",
                    "the " + figure + " is not filled: it should be filled " +
                        colourName(fill.colour),
                    {fillMark(Mark::Side::missing, fill.corners)});
                continue;
            }
            // The same figure elsewhere.
            bool found = false;
            for (std::size_t j = 0; j < pupilFills.size() && !found; ++j) {
                const Fill& theirs = pupilFills[j];
                // Shifts the reference ring so that the centres meet and then compares the rings,
                // which accepts a figure that was moved but neither turned nor resized. A square
                // from (0, 0) to (100, 100) drawn from (30, 0) to (130, 100) gives a shift of (30,
                // 0).
                const Point by = ringCentre(theirs.corners) - ringCentre(fill.corners);
                if (taken[j] || !sameRing(moved(fill.corners, by), theirs.corners, tolerance_)) {
                    continue;
                }
                // Marking it taken keeps the loop over the leftovers below from naming the same
                // figure again as extra.
                found = taken[j] = true;
                // Both outlines are silenced, or the stroke pass would list the sides of the same
                // figure once more as missing lines and extra lines.
                refQuiet_.insert(fill.item);
                pupilQuiet_.insert(theirs.item);
                addFirst("the filled " + figure + " is " + offsetWords(by, tolerance_ / 3),
                         {fillMark(Mark::Side::missing, fill.corners),
                          fillMark(Mark::Side::extra, theirs.corners)});
            }
            if (!found) {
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
            const std::string figure = figureWords(theirs.corners, tolerance_);
            // The mirror of the test above: the reference has these sides as strokes but no such
            // filling, so only the filling is wrong and the outline is still left to the stroke
            // pass.
            if (covers(refSegments_, sidesOf(theirs.corners), tolerance_)) {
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
    }

    void compareStrokes() {
        // Each reference stroke is first held against the pupil's strokes of the same colour and
        // width. What remains is held against all the pupil's strokes: stretches that are drawn at
        // all go to `looks`, the others to `missing`. The pupil's strokes are then held against
        // the reference's to find `extra`.
        std::vector<Segment> missing, extra;
        std::vector<std::size_t> missingFrom, extraFrom;  // the stroke each piece belongs to
        double asked = 0, matched = 0, extraLength = 0;
        struct Look {
            Segment piece;
            // Both pointers lead into refStrokes_ and pupilStrokes_, which must not change while
            // `looks` is in use.
            const Stroke* reference;
            const Stroke* pupil;
        };
        std::vector<Look> looks;
        for (std::size_t k = 0; k < refStrokes_.size(); ++k) {
            const Stroke& stroke = refStrokes_[k];
            const Segment& s = stroke.segment;
            asked += s.length();
            std::vector<Segment> alike;
            for (const Stroke& theirs : pupilStrokes_) {
                if (sameColour(theirs.colour, stroke.colour) &&
                    std::abs(theirs.width - stroke.width) < 0.5) {
                    alike.push_back(theirs.segment);
                }
            }
            double unmatched = 0;
            for (const Stretch& stretch : uncovered(s, alike, tolerance_)) {
                unmatched += stretch.to - stretch.from;
                // A stretch is given by distances along the segment that was tested. The gaps
                // found below are therefore counted from the start of `piece`, not of `s`, and
                // must be read with piece.at.
                const Segment piece{s.at(stretch.from), s.at(stretch.to)};
                // Of what is not drawn alike, what is drawn at all is drawn otherwise.
                double reached = 0;
                // Called for the parts between gaps, which are drawn but look different. For a
                // piece of length 100 with one gap from 40 to 60 it gets 0 to 40 and then 60 to
                // 100, while 40 to 60 goes to `missing`. The walk needs the gaps in ascending
                // order.
                auto drawnOtherwise = [&](double from, double to) {
                    // Drops empty parts, such as the one before a gap that begins where the piece
                    // begins.
                    if (to - from <= 0.01) {
                        return;
                    }
                    const Segment part{piece.at(from), piece.at(to)};
                    // The middle of the part decides which pupil stroke it is compared with, so a
                    // part that runs along several strokes is described by just one of them.
                    looks.push_back({part, &stroke, pupilStrokeAt((part.a + part.b) * 0.5)});
                };
                for (const Stretch& gap : uncovered(piece, pupilSegments_, tolerance_)) {
                    drawnOtherwise(reached, gap.from);
                    // Only the naming is held back for a quiet item. Its length is already in
                    // `unmatched`, so a missing figure still lowers the matched share, and
                    // `reached` moves on in either case.
                    if (!refQuiet_.contains(stroke.item)) {
                        missing.push_back({piece.at(gap.from), piece.at(gap.to)});
                        missingFrom.push_back(k);
                    }
                    reached = gap.to;
                }
                // The rest after the last gap, or the whole piece when there was no gap.
                drawnOtherwise(reached, piece.length());
            }
            matched += s.length() - unmatched;
        }
        for (std::size_t k = 0; k < pupilStrokes_.size(); ++k) {
            const Stroke& stroke = pupilStrokes_[k];
            // Tested against every reference stroke whatever its look: a line in the right place
            // but the wrong colour has been dealt with above and is not extra.
            for (const Stretch& stretch : uncovered(stroke.segment, refSegments_, tolerance_)) {
                // Added before the quiet test, so that extra figures already named by their fill
                // still count against the share.
                extraLength += stretch.to - stretch.from;
                if (!pupilQuiet_.contains(stroke.item)) {
                    extra.push_back(
                        {stroke.segment.at(stretch.from), stroke.segment.at(stretch.to)});
                    extraFrom.push_back(k);
                }
            }
        }
        // With 400 asked, 300 of it drawn alike and 100 of extra lines, the share is 300 / 500 =
        // 0.6. Lines in the right place with the wrong look count as asked but not as matched. Two
        // drawings without strokes give 1 instead of a division by zero.
        const double whole = asked + extraLength;
        result_.matchedShare = whole > 0 ? matched / whole : 1.0;

        // Has to run before the lists are joined, since joining merges pieces and breaks their
        // link by position to missingFrom and extraFrom.
        findMovedFigures(missing, missingFrom, extra, extraFrom);
        for (const Segment& piece : joined(missing, tolerance_)) {
            add("missing", "the " + lineWords(piece) + " is missing",
                {segmentsMark(Mark::Side::missing, {piece})});
        }
        for (const Look& look : looks) {
            // No pupil stroke lies within the tolerance of the part's middle, so there is no look
            // to describe.
            if (look.pupil == nullptr) {
                continue;
            }
            std::string how;
            if (!sameColour(look.pupil->colour, look.reference->colour)) {
                how =
                    colourName(look.pupil->colour) + ", not " + colourName(look.reference->colour);
            }
            // The same half-pixel limit as in the search for strokes drawn alike; the two must
            // change together, or a part could be listed here without a reason to give.
            if (std::abs(look.pupil->width - look.reference->width) >= 0.5) {
                how += (how.empty() ? "" : ", and ") + number(look.pupil->width) +
                       " px wide, not " + number(look.reference->width) + " px";
            }
            add("look", "the " + lineWords(look.piece) + " is " + how,
                {segmentsMark(Mark::Side::missing, {look.piece})});
        }
        for (const Segment& piece : joined(extra, tolerance_)) {
            add("extra", "there is an extra " + lineWords(piece),
                {segmentsMark(Mark::Side::extra, {piece})});
        }
    }

    const Stroke* pupilStrokeAt(Point p) const {
        const Stroke* nearest = nullptr;
        // Starting at the tolerance means that strokes farther away are never chosen, and the
        // result is null when none is near enough. The `<=` lets the later of two equally near
        // strokes win, which is the one drawn on top.
        double best = tolerance_;
        for (const Stroke& stroke : pupilStrokes_) {
            const double d = distanceToSegment(p, stroke.segment);
            if (d <= best) {
                best = d;
                nearest = &stroke;
            }
        }
        return nearest;
    }

    // A figure of lines that is wholly missing where the reference has it and wholly there,
    // the same, somewhere else: named once, as moved. Its pieces are taken out of the lists.
    void findMovedFigures(std::vector<Segment>& missing, std::vector<std::size_t>& missingFrom,
                          std::vector<Segment>& extra, std::vector<std::size_t>& extraFrom) {
        // One group number for each stroke; strokes that touch share it. A missing or extra piece
        // only leads to its group, and the whole groups are then compared. Colour and width play
        // no part, as segments carry neither.
        const std::vector<std::size_t> refGroup = touchingGroups(refSegments_, tolerance_);
        const std::vector<std::size_t> pupilGroup = touchingGroups(pupilSegments_, tolerance_);
        auto members = [](const std::vector<std::size_t>& group, std::size_t which,
                          const std::vector<Segment>& segments) {
            std::vector<Segment> found;
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (group[i] == which) {
                    found.push_back(segments[i]);
                }
            }
            return found;
        };
        // Groups already matched. Several pieces can lead to the same group, and this keeps a
        // figure from being named twice or serving as the partner of two others.
        std::set<std::size_t> refDone, pupilDone;
        for (std::size_t m : missingFrom) {
            const std::size_t r = refGroup[m];
            if (refDone.contains(r)) {
                continue;
            }
            const std::vector<Segment> figure = members(refGroup, r, refSegments_);
            for (std::size_t e : extraFrom) {
                const std::size_t p = pupilGroup[e];
                if (pupilDone.contains(p)) {
                    continue;
                }
                const std::vector<Segment> theirs = members(pupilGroup, p, pupilSegments_);
                const Point by = centreOf(theirs) - centreOf(figure);
                // A shift within the tolerance is not a move. Coverage is asked both ways because
                // one way alone would accept a pupil figure that has additional lines, or one that
                // lacks some.
                if (length(by) <= tolerance_ || !covers(theirs, moved(figure, by), tolerance_) ||
                    !covers(moved(figure, by), theirs, tolerance_)) {
                    continue;
                }
                refDone.insert(r);
                pupilDone.insert(p);
                addFirst("the " + figureOfLines(figure) + " is " + offsetWords(by, tolerance_ / 3),
                         {segmentsMark(Mark::Side::missing, figure),
                          segmentsMark(Mark::Side::extra, theirs)});
                break;
            }
        }
        auto drop = [](std::vector<Segment>& pieces, std::vector<std::size_t>& from,
                       const std::vector<std::size_t>& group, const std::set<std::size_t>& done) {
            std::vector<Segment> kept;
            std::vector<std::size_t> keptFrom;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // Goes from the piece to its stroke and from there to its group. Both lists are
                // rebuilt in step, so that each piece still stands at the same position as its
                // stroke index.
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
        // Joining first makes a side drawn in two moves count as one, so a square drawn in five
        // moves still has four sides. The figure must not be empty, as the first side is read
        // without a test.
        const std::vector<Segment> sides = joined(figure, tolerance_);
        if (sides.size() == 1) {
            return lineWords(sides.front());
        }
        // Corners in order around the figure, when its sides close one ring.
        std::vector<Point> ring = {sides.front().a, sides.front().b};
        std::vector<bool> used(sides.size(), false);
        used[0] = true;
        // Follows the sides end to end from the first one, turning a side round when its far end
        // is the one that fits. Sides (0, 0)-(9, 0), (0, 9)-(9, 0) and (0, 9)-(0, 0) build the
        // ring (0, 0), (9, 0), (0, 9), (0, 0), whose repeated last point is dropped at the end.
        for (std::size_t step = 1; step < sides.size(); ++step) {
            bool next = false;
            for (std::size_t i = 0; i < sides.size() && !next; ++i) {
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
            // Sides are left over but none continues from the last corner, so the figure is not
            // one simple ring and only its number of lines can be told.
            if (!next) {
                return "figure of " + std::to_string(sides.size()) + " lines";
            }
        }
        // Every side was used, yet the path does not come back to its start: an open zigzag, for
        // instance.
        if (distance(ring.front(), ring.back()) > tolerance_) {
            return "figure of " + std::to_string(sides.size()) + " lines";
        }
        ring.pop_back();
        return figureWords(corners(ring, tolerance_), tolerance_);
    }

    // Circles, ovals, dots and arcs.
    void compareRoundItems() {
        auto collect = [](const Drawing& drawing) {
            std::vector<Item> round;
            for (const Item& item : drawing.items) {
                if (item.kind == "circle" || item.kind == "oval" || item.kind == "dot" ||
                    item.kind == "arc") {
                    round.push_back(item);
                }
            }
            return round;
        };
        const std::vector<Item> ours = collect(reference_), theirs = collect(pupil_);
        const double t = tolerance_;
        // Leaves colours, filling and width out on purpose. A circle of the right size in the
        // wrong colour then still finds its partner and is described by its look, instead of being
        // named once as missing and once as extra.
        auto sameSize = [t](const Item& a, const Item& b) {
            return a.kind == b.kind && std::abs(a.rx - b.rx) <= t && std::abs(a.ry - b.ry) <= t &&
                   std::abs(a.start - b.start) <= 1 && std::abs(a.extent - b.extent) <= 1;
        };
        auto same = [&](const Item& a, const Item& b) {
            return sameSize(a, b) && distance(a.centre, b.centre) <= t;
        };
        auto words = [](const Item& item) {
            if (item.kind == "dot") {
                return "dot at " + point(item.centre);
            }
            if (item.kind == "circle") {
                return "circle at " + point(item.centre) + " with radius " + number(item.rx);
            }
            return item.kind + " at " + point(item.centre);
        };
        compareSets<Item>(
            ours, theirs, same, sameSize,
            [&](const Item& a, const Item& b) {
                std::vector<std::string> how;
                // A dot keeps its colour in `colour`, the other round kinds in `outline`.
                const std::string& ourColour = a.kind == "dot" ? a.colour : a.outline;
                const std::string& theirColour = b.kind == "dot" ? b.colour : b.outline;
                if (!sameColour(ourColour, theirColour)) {
                    how.push_back(colourName(theirColour) + ", not " + colourName(ourColour));
                }
                // Filled against unfilled is tested apart from the colours, so it is reported even
                // when colours are ignored. The branch after it then only has to deal with two
                // different fill colours.
                if (a.kind != "dot" && a.fill.empty() != b.fill.empty()) {
                    how.push_back(b.fill.empty()
                                      ? "not filled: it should be filled " + colourName(a.fill)
                                      : "filled " + colourName(b.fill) +
                                            ": it should not be filled");
                } else if (a.kind != "dot" && !sameColour(a.fill, b.fill)) {
                    how.push_back("filled " + colourName(b.fill) + ", not " + colourName(a.fill));
                }
                if (a.kind != "dot" && std::abs(a.width - b.width) >= 0.5) {
                    how.push_back(number(b.width) + " px wide, not " + number(a.width) + " px");
                }
                return how;
            },
            words, [](const Item& item) { return item.centre; },
            [](const Item& item) { return item.rx; });
    }

    // Texts, pictures and push buttons: each stands at a point.
    void comparePlacedItems(const std::string& kind) {
        auto collect = [&](const Drawing& drawing) {
            std::vector<Item> placed;
            for (const Item& item : drawing.items) {
                // Windows are compared in the run for buttons. They cannot be paired with a button
                // there, because `alike` asks for the same kind.
                if (item.kind == kind || (kind == "button" && item.kind == "window")) {
                    placed.push_back(item);
                }
            }
            return placed;
        };
        const std::vector<Item> ours = collect(reference_), theirs = collect(pupil_);
        // Font and colours are left out so that a text with the right words in the wrong font is
        // paired and then described by its look. A picture must agree in its pixels, so a
        // different one counts as missing and extra.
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
        compareSets<Item>(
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
            words, [](const Item& item) { return item.point; }, [](const Item&) { return 0.0; });
    }

    static std::string fontWords(const TextFont& font) {
        return font.family + " " + std::to_string(font.size) + " " + font.style;
    }

    void compareBackground() {
        // Has no marks, as the difference belongs to no single place in the drawing.
        if (!sameColour(reference_.background, pupil_.background)) {
            add("colour",
                "the background is " + colourName(pupil_.background) + ", not " +
                    colourName(reference_.background),
                {});
        }
    }

    void compareAgents() {
        const double t = tolerance_;
        // The smaller angle between two headings, going either way round: 359.5 and 0.2 differ by
        // 359.3 on paper, and min(359.3, 0.7) gives 0.7, which is within the one degree allowed.
        auto turned = [](double a, double b) {
            const double d = std::fmod(std::abs(a - b), 360.0);
            return std::min(d, 360 - d);
        };
        auto alike = [](const Agent& a, const Agent& b) { return a.shape == b.shape; };
        auto same = [&](const Agent& a, const Agent& b) {
            return alike(a, b) && distance(a.position, b.position) <= t &&
                   turned(a.heading, b.heading) <= 1;
        };
        compareSets<Agent>(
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
            [](const Agent& agent) { return agent.position; }, [](const Agent&) { return 0.0; });
    }

    // Things that match one to one: the same one is fine or looks otherwise (`how`), one alike
    // elsewhere has moved, the rest are missing or extra.
    template <typename T>
    void compareSets(std::vector<T> ours, std::vector<T> theirs,
                     const std::function<bool(const T&, const T&)>& same,
                     const std::function<bool(const T&, const T&)>& alike,
                     const std::function<std::vector<std::string>(const T&, const T&)>& how,
                     const std::function<std::string(const T&)>& words,
                     const std::function<Point(const T&)>& place,
                     const std::function<double(const T&)>& radius) {
        // One drawn again over itself shows once, as drawn last.
        for (std::vector<T>* side : {&ours, &theirs}) {
            // Works on the copies passed by value. As `same` does not look at colours, a circle
            // drawn red and then again in black leaves just the black one, and that is the look
            // compared below.
            std::vector<T> shown;
            for (const T& element : *side) {
                std::erase_if(shown, [&](const T& earlier) { return same(earlier, element); });
                shown.push_back(element);
            }
            *side = std::move(shown);
        }
        std::vector<bool> taken(theirs.size(), false), done(ours.size(), false);
        // The first pass pairs everything that stands in place before the second looks elsewhere.
        // With dots asked at A and B and drawn at B and C, B is fine and A is told to be at C; a
        // single pass would call both moved.
        const auto partner = pairUp<T>(ours, theirs, taken, same, done);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (!partner[i]) {
                continue;
            }
            done[i] = true;
            for (const std::string& difference : how(ours[i], theirs[*partner[i]])) {
                add("look", "the " + words(ours[i]) + " is " + difference,
                    {placeMark(Mark::Side::missing, place(ours[i]), radius(ours[i]))});
            }
        }
        // Uses the same `taken`, so a pupil element that stands in place is not offered again, and
        // `done` leaves out the reference elements that are already settled.
        const auto elsewhere = pairUp<T>(ours, theirs, taken, alike, done);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (done[i]) {
                continue;
            }
            const std::vector<Mark> missingMark = {
                placeMark(Mark::Side::missing, place(ours[i]), radius(ours[i]))};
            if (!elsewhere[i]) {
                add("missing", "the " + words(ours[i]) + " is missing", missingMark);
                continue;
            }
            const T& there = theirs[*elsewhere[i]];
            std::vector<Mark> marks = missingMark;
            marks.push_back(placeMark(Mark::Side::extra, place(there), radius(there)));
            // Stays in the order of its pass: only filled figures and figures of lines go to the
            // head of the list through addFirst.
            add("moved", "the " + words(ours[i]) + " is at " + point(place(there)) + " instead",
                marks);
        }
        for (std::size_t j = 0; j < theirs.size(); ++j) {
            // Taken by neither pass, so nothing in the reference corresponds to it.
            if (!taken[j]) {
                add("extra", "there is an extra " + words(theirs[j]),
                    {placeMark(Mark::Side::extra, place(theirs[j]), radius(theirs[j]))});
            }
        }
    }

    const Drawing& reference_;
    const Drawing& pupil_;
    CompareOptions options_;
    double tolerance_;
    std::vector<Stroke> refStrokes_, pupilStrokes_;
    // Same order as the strokes above: entry k is the segment of stroke k.
    std::vector<Segment> refSegments_, pupilSegments_;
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
