#pragma once

#include <string>
#include <vector>

#include "drawing.hpp"
#include "geometry.hpp"

// What differs between a reference drawing and a learner's: judged by what the drawings show,
// not by how they were made. Strokes count by where they run, in whatever order, direction or
// pieces they were drawn; filled figures by their corners, from whichever corner they start;
// a circle, an oval or an arc without a fill by where it runs, drawn as one item or as strokes;
// a dot and a circle filled in its own colour as discs of the width they show.
namespace zib::grade {

struct CompareOptions {
    double tolerance = 1.5;  // pixels within which two positions are the same
    bool ignoreColour = false;
    bool withAgents = false;
};

// Something to show in the picture of a difference: what the reference has and the learner's
// drawing lacks ("missing"), or the other way round ("extra").
struct Mark {
    enum class Side { missing, extra };
    Side side = Side::missing;
    std::vector<Segment> segments;  // strokes and outlines
    std::vector<Point> fill;        // a filled figure's corners
    Point centre;                   // a circle, a text, a picture, a button, an agent
    double radius = 0;              // 0: a place marked by a small cross
    bool place = false;             // whether centre and radius mean something
};

struct Difference {
    std::string what;  // "missing", "extra", "moved", "colour", "width", "fill", "text", ...
    std::string message;
    std::vector<Mark> marks;
};

struct Comparison {
    std::vector<Difference> differences;
    // How much of the reference is drawn as asked, from 0 to 1: of each kind that either drawing
    // has (strokes by their length, curves drawn as strokes among them; filled figures; circles,
    // ovals, arcs and dots; texts; pictures and buttons; a background of another colour; the
    // agents where they count), what is drawn as asked as a share of what the reference has and
    // the learner's extra ones together, the kinds weighing alike. 1 for equal drawings, at most
    // mostWhenDiffering for any others.
    double matchedShare = 1;
    static constexpr double mostWhenDiffering = 0.999;
    bool equal() const { return differences.empty(); }
};

Comparison compare(const Drawing& reference, const Drawing& pupil, const CompareOptions& options);

}  // namespace zib::grade
