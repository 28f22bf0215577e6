#include "drawing.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zib::grade {

namespace {

using nlohmann::json;

Point pointOf(const json& pair) { return {pair.at(0).get<double>(), pair.at(1).get<double>()}; }

std::vector<Point> pointsOf(const json& list) {
    std::vector<Point> points;
    for (const json& pair : list) {
        points.push_back(pointOf(pair));
    }
    return points;
}

std::string textOr(const json& object, const char* key) {
    return object.contains(key) ? object.at(key).get<std::string>() : std::string();
}

double numberOr(const json& object, const char* key, double otherwise) {
    return object.contains(key) ? object.at(key).get<double>() : otherwise;
}

// A side of an image in pixels, range-checked before it is converted (NaN counts as none).
int imageSide(const json& object, const char* key) {
    const double side = numberOr(object, key, 0);
    return side >= 0 && side <= 1e6 ? static_cast<int>(side) : 0;
}

Item itemOf(const json& entry) {
    Item item;
    item.kind = entry.at("kind").get<std::string>();
    if (entry.contains("points")) {
        item.points = pointsOf(entry.at("points"));
    }
    if (entry.contains("corners")) {
        // A rectangle: its four corners in order around it.
        const std::vector<Point> corners = pointsOf(entry.at("corners"));
        const Point a = corners.at(0), b = corners.at(1);
        item.points = {a, {b.x, a.y}, b, {a.x, b.y}};
    }
    if (entry.contains("centre")) {
        item.centre = pointOf(entry.at("centre"));
    }
    if (entry.contains("radius")) {
        item.rx = item.ry = entry.at("radius").get<double>();
    }
    if (entry.contains("radii")) {
        item.rx = entry.at("radii").at(0).get<double>();
        item.ry = entry.at("radii").at(1).get<double>();
    }
    if (entry.contains("diameter")) {
        item.rx = item.ry = entry.at("diameter").get<double>() / 2;
    }
    item.start = numberOr(entry, "start", 0);
    item.extent = numberOr(entry, "extent", 0);
    item.style = textOr(entry, "style");
    item.colour = textOr(entry, "colour");
    item.outline = textOr(entry, "outline");
    item.fill = textOr(entry, "fill");
    if (item.kind == "button") {
        item.fill = textOr(entry, "background");
    }
    item.width = numberOr(entry, "width", 1);
    if (entry.contains("point")) {
        item.point = pointOf(entry.at("point"));
    }
    item.anchor = textOr(entry, "anchor");
    item.text = textOr(entry, "text");
    item.wrap = numberOr(entry, "wrap", 0);
    if (entry.contains("font")) {
        const json& font = entry.at("font");
        item.font = {textOr(font, "family"), static_cast<int>(numberOr(font, "size", 0)),
                     textOr(font, "style")};
    }
    if (item.kind == "image") {
        item.imageWidth = static_cast<int>(numberOr(entry, "width", 0));
        item.imageHeight = static_cast<int>(numberOr(entry, "height", 0));
    }
    item.pixels = textOr(entry, "pixels");
    return item;
}

Agent agentOf(const json& entry) {
    Agent agent;
    agent.shape = textOr(entry, "shape");
    agent.position = pointOf(entry.at("position"));
    agent.heading = numberOr(entry, "heading", 0);
    if (entry.contains("points")) {
        agent.points = pointsOf(entry.at("points"));
    }
    agent.outline = textOr(entry, "outline");
    agent.fill = textOr(entry, "fill");
    agent.pixels = textOr(entry, "pixels");
    agent.width = numberOr(entry, "width", 1);
    if (!agent.pixels.empty()) {
        agent.imageWidth = imageSide(entry, "width");
        agent.imageHeight = imageSide(entry, "height");
    }
    return agent;
}

}  // namespace

Drawing readDrawing(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file);
    }
    try {
        const json document = json::parse(in);
        if (document.at("format").get<int>() != 1) {
            throw std::runtime_error("a drawing of format " + document.at("format").dump() +
                                     ", not 1");
        }
        Drawing drawing;
        drawing.width = document.at("width").get<int>();
        drawing.height = document.at("height").get<int>();
        drawing.background = textOr(document, "background");
        for (const json& entry : document.at("items")) {
            drawing.items.push_back(itemOf(entry));
        }
        for (const json& entry : document.at("agents")) {
            drawing.agents.push_back(agentOf(entry));
        }
        return drawing;
    } catch (const std::exception& error) {
        throw std::runtime_error(file + " is no saved drawing: " + error.what());
    }
}

}  // namespace zib::grade
