#pragma once

#include <string>
#include <vector>

#include "geometry.hpp"

// The words of the comparison's report, for a learner to read: points as "(0, 100)", colours
// by their names where they have one, figures by what they look like.
namespace zib::grade {

// A number as a person writes it: whole where it is within a tenth of a whole, else one decimal.
std::string number(double value);
std::string point(Point p);
// "red" for "#ff0000"; the "#rrggbb" text for a colour without a common name; "no colour" for
// the empty text.
std::string colourName(const std::string& colour);
// "square", "rectangle", "triangle" or "figure with 5 corners".
std::string figureName(const std::vector<Point>& corners, double tolerance);
// "5 px too far to the right and 2 px too high"; empty within the tolerance.
std::string offsetWords(Point offset, double tolerance);

}  // namespace zib::grade
