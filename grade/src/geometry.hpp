#pragma once

#include <cstddef>
#include <vector>

// Plane geometry for comparing drawings: points, segments, how much of a segment another one
// covers within a tolerance, figures as rings of corners.
namespace zib::grade {

struct Point {
    double x = 0, y = 0;
};

Point operator+(Point a, Point b);
Point operator-(Point a, Point b);
Point operator*(Point a, double factor);
double length(Point vector);
double distance(Point a, Point b);

struct Segment {
    Point a, b;
    double length() const { return distance(a, b); }
    Point at(double t) const;  // t pixels from a towards b
};

double distanceToSegment(Point p, const Segment& s);

// A stretch [from, to] along a segment, in pixels from its start.
struct Stretch {
    double from = 0, to = 0;
};

// Where along `s` the points lie that are within `tolerance` of `other`: one stretch at most,
// since the points near a segment form a convex region.
bool coveredStretch(const Segment& s, const Segment& other, double tolerance, Stretch& covered);

// The stretches of `s` that none of `covering` covers within `tolerance`, each longer than a
// hundredth of a pixel. Only segments that run along `s` (within 30 degrees) cover it.
std::vector<Stretch> uncovered(const Segment& s, const std::vector<Segment>& covering,
                               double tolerance);

// A closed figure's corners without repeated points and without corners on a straight side.
std::vector<Point> corners(std::vector<Point> ring, double tolerance);

// Whether two rings of corners are the same figure, whichever corner each starts at and in
// whichever direction it runs.
bool sameRing(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance);

// The middle of a set of segments, each weighed by its length; of the end points when all are
// points.
Point centreOf(const std::vector<Segment>& segments);

// Groups the segments that touch end to end (within the tolerance): the index of each one's
// group.
std::vector<std::size_t> touchingGroups(const std::vector<Segment>& segments, double tolerance);

}  // namespace zib::grade
