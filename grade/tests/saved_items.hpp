#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Items of a drawing as the module saves them, for tests that compare drawings made directly.
namespace zib::grade::testing {

inline const std::string black = "#000000", blue = "#0000ff";

// A drawing as the module saves it, made of the given items, on a pool of 400 x 400.
inline nlohmann::json drawing(const nlohmann::json& items) {
    return {{"format", 1},    {"width", 400},
            {"height", 400},  {"background", "#ffffff"},
            {"items", items}, {"agents", nlohmann::json::array()}};
}

using Points = std::vector<std::array<double, 2>>;

inline nlohmann::json line(const Points& points, double width = 1,
                           const std::string& colour = black) {
    return {{"kind", "line"}, {"points", points}, {"colour", colour}, {"width", width}};
}

// A figure drawn with the fill on: a polygon with its outline.
inline nlohmann::json figure(const Points& corners, const std::string& fill = blue,
                             double width = 1, const std::string& outline = black) {
    return {{"kind", "polygon"},
            {"points", corners},
            {"outline", outline},
            {"fill", fill},
            {"width", width}};
}

inline nlohmann::json square(double x, double y, double side, const std::string& fill = blue,
                             double width = 1) {
    return figure({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, fill, width);
}

inline nlohmann::json circle(double x, double y, double radius, const std::string& fill = "",
                             double width = 1, const std::string& outline = black) {
    return {{"kind", "circle"},   {"centre", {x, y}}, {"radius", radius},
            {"outline", outline}, {"fill", fill},     {"width", width}};
}

inline nlohmann::json dot(double x, double y, double diameter, const std::string& colour = black) {
    return {{"kind", "dot"}, {"centre", {x, y}}, {"diameter", diameter}, {"colour", colour}};
}

inline const nlohmann::json font = {{"family", "DejaVu Sans"}, {"size", 12}, {"style", "bold"}};

inline nlohmann::json text(double x, double y, const std::string& words) {
    return {{"kind", "text"}, {"point", {x, y}}, {"anchor", "sw"},
            {"text", words},  {"font", font},    {"colour", black}};
}

inline nlohmann::json button(double x, double y, const std::string& label) {
    return {{"kind", "button"}, {"point", {x, y}}, {"anchor", "center"},     {"text", label},
            {"font", font},     {"colour", black}, {"background", "#d9d9d9"}};
}

}  // namespace zib::grade::testing
