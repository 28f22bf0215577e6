#include "wording.hpp"

#include <cmath>
#include <cstdio>

namespace zib::grade {

std::string number(double value) {
    const double rounded = std::round(value * 10) / 10;
    char text[64];
    if (std::abs(rounded - std::round(rounded)) < 1e-9) {
        std::snprintf(text, sizeof text, "%.0f", std::round(rounded) == 0 ? 0.0 : rounded);
    } else {
        std::snprintf(text, sizeof text, "%.1f", rounded);
    }
    return text;
}

std::string point(Point p) { return "(" + number(p.x) + ", " + number(p.y) + ")"; }

namespace {

struct NamedColour {
    const char* hex;
    const char* name;
};

// The toolkit's values of the colour names learners use most.
constexpr NamedColour namedColours[] = {
    {"#000000", "black"},       {"#ffffff", "white"},      {"#ff0000", "red"},
    {"#00ff00", "lime"},        {"#0000ff", "blue"},       {"#ffff00", "yellow"},
    {"#ffa500", "orange"},      {"#a020f0", "purple"},     {"#bebebe", "grey"},
    {"#a52a2a", "brown"},       {"#ffc0cb", "pink"},       {"#00ffff", "cyan"},
    {"#ff00ff", "magenta"},     {"#ffd700", "gold"},       {"#000080", "navy"},
    {"#006400", "dark green"},  {"#8b0000", "dark red"},   {"#00008b", "dark blue"},
    {"#dc143c", "crimson"},     {"#4682b4", "steel blue"}, {"#add8e6", "light blue"},
    {"#90ee90", "light green"}, {"#ee82ee", "violet"},     {"#800000", "maroon"},
    {"#808080", "grey"},        {"#d3d3d3", "light grey"}, {"#a9a9a9", "dark grey"},
    {"#008000", "green"},       {"#800080", "purple"},     {"#40e0d0", "turquoise"},
    {"#fa8072", "salmon"},
};

bool rightAngle(Point a, Point corner, Point b) {
    const Point u = a - corner, v = b - corner;
    return std::abs(u.x * v.x + u.y * v.y) <= 0.02 * length(u) * length(v);
}

}  // namespace

std::string colourName(const std::string& colour) {
    if (colour.empty()) {
        return "no colour";
    }
    for (const NamedColour& named : namedColours) {
        if (colour == named.hex) {
            return named.name;
        }
    }
    return colour;
}

std::string figureName(const std::vector<Point>& corners, double tolerance) {
    const std::size_t n = corners.size();
    if (n == 3) {
        return "triangle";
    }
    if (n == 4) {
        bool square = true, rectangle = true;
        for (std::size_t i = 0; i < 4; ++i) {
            rectangle =
                rectangle && rightAngle(corners[(i + 3) % 4], corners[i], corners[(i + 1) % 4]);
            square = square && std::abs(distance(corners[i], corners[(i + 1) % 4]) -
                                        distance(corners[0], corners[1])) <= tolerance;
        }
        if (rectangle) {
            return square ? "square" : "rectangle";
        }
    }
    return "figure with " + std::to_string(n) + " corners";
}

std::string offsetWords(Point offset, double tolerance) {
    std::string words;
    if (std::abs(offset.x) > tolerance) {
        words =
            number(std::abs(offset.x)) + " px too far to the " + (offset.x > 0 ? "right" : "left");
    }
    if (std::abs(offset.y) > tolerance) {
        if (!words.empty()) {
            words += " and ";
        }
        words += number(std::abs(offset.y)) + " px too " + (offset.y > 0 ? "high" : "low");
    }
    return words;
}

}  // namespace zib::grade
