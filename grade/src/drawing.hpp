#pragma once

#include <string>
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

// Reads a saved drawing; std::runtime_error names the file and what is wrong with it.
Drawing readDrawing(const std::string& file);

}  // namespace zib::grade
