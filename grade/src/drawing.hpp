#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "geometry.hpp"

// A drawing saved by the module as data (`pool.save("house.json")`, format 1), read back.
namespace zib::grade {

struct TextFont {
    std::string family;
    int size = 0;
    std::string style;
    bool operator==(const TextFont&) const = default;
};

// One item of the drawing. Which members mean something depends on the kind: "line" and
// "polygon" have points; "circle", "oval", "dot" and "arc" a centre and radii; "rectangle" its
// corners as points; "text", "image", "button" and "window" a point and an anchor.
struct Item {
    std::string kind;
    std::vector<Point> points;
    Point centre;
    double rx = 0, ry = 0;
    double start = 0, extent = 0;  // an arc's, in degrees
    std::string style;             // an arc's: "pieslice", "chord" or "arc"
    std::string colour;            // of a line, a dot, a text, a button's label
    std::string outline, fill;     // of a figure; fill also a button's background
    double width = 1;
    Point point;
    std::string anchor;
    std::string text;
    double wrap = 0;  // a text's width at which its lines are broken; 0 for none
    TextFont font;
    int imageWidth = 0, imageHeight = 0;
    std::string pixels;  // a checksum of an image's pixels
};

struct Agent {
    std::string shape;
    Point position;
    double heading = 0;
    std::vector<Point> points;
    std::string outline, fill;
    double width = 1;                     // of the shape's outline
    int imageWidth = 0, imageHeight = 0;  // of an image shape
    std::string pixels;                   // of an image shape
};

struct Drawing {
    int width = 0, height = 0;
    std::string background;
    std::vector<Item> items;
    std::vector<Agent> agents;
};

// What a drawing file may hold at most: bigger files are refused before they are read whole,
// so that a hostile file costs neither minutes nor gigabytes (one at the limits takes about
// 0.4 GB to read). A drawing of 100,000 moves is about 10 MB, 100,000 items and 200,000 points.
struct DrawingLimits {
    static constexpr std::size_t bytes = 32 * 1024 * 1024;
    static constexpr std::size_t items = 200'000;  // items and agents together
    static constexpr std::size_t points = 1'000'000;
    static constexpr double farthest = 1e9;  // pixels from the origin, also radii and widths
    static constexpr int widest = 100'000;   // pixels a drawing or an image is wide or high
};

// Why a text is no saved drawing, in one short line that names the field and the item:
// "items[3] (a line): width is \"2\", not a number".
struct DrawingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a saved drawing from a regular file (not through a symbolic link, not from a FIFO or a
// device) of at most DrawingLimits::bytes; std::runtime_error names the file and what is wrong
// with it in one line of at most 190 characters.
Drawing readDrawing(const std::string& file);

// The drawing a file's bytes hold: the fields of format 1 that the grader uses, each of its
// type, numbers finite and within the limits; DrawingError otherwise.
Drawing drawingFromText(std::string_view text);

}  // namespace zib::grade
