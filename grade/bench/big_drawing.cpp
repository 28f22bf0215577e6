// Writes a big saved drawing (format 1, as pool.save writes it) for timing zib-grade compare:
//
//     zib-grade-bench-big-drawing KIND ITEMS reference|pupil FILE
//
// KIND "fractal" is a learner's fractal with decorations: a Hilbert curve drawn one move at a
// time (seven items in ten), small filled squares, dots and texts on a grid over it, the pool as
// large as the items need. The pupil's drawing holds the same items in the opposite order, every
// seventh line drawn in two pieces, and one item in a hundred of each kind out of place or
// otherwise: lines and squares 5 px off, dots 5 px off, texts with other words.
//
// KIND "orbit" is what a loop of moves of 100 px and turns of 123 degrees draws: the lines come
// back to the same places every 120 moves, one over another. The pupil's drawing is the same,
// in the opposite order.
//
// KIND "rings" is circles of radius 6 on a grid. The pupil's drawing has every tenth of them
// drawn as a line through 13 points around it instead, and one in a hundred 5 px off.
//
// KIND "hoops" is hard on the grouping of the messages: half as many circles as items, of radii
// from 100 to 2,080 px, on a grid of 100 px, so that each lies over the middles of hundreds of
// others. The pupil's drawing has them all in another colour, and a short line from each one's
// middle: every item differs, and each line's ends lie within hundreds of circles and on dozens.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Writer {
    std::vector<std::string> items;

    static std::string num(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100 + 0.0);
        std::string out = text;
        while (out.back() == '0') {
            out.pop_back();
        }
        if (out.back() == '.') {
            out.pop_back();
        }
        return out == "-0" ? "0" : out;
    }
    static std::string point(double x, double y) { return "[" + num(x) + ", " + num(y) + "]"; }

    void line(double x0, double y0, double x1, double y1) {
        items.push_back(R"({"kind": "line", "points": [)" + point(x0, y0) + ", " + point(x1, y1) +
                        R"(], "colour": "#000000", "width": 1})");
    }
    void square(double x, double y, double side) {
        items.push_back(R"({"kind": "polygon", "points": [)" + point(x, y) + ", " +
                        point(x + side, y) + ", " + point(x + side, y + side) + ", " +
                        point(x, y + side) +
                        R"(], "outline": "#000000", "fill": "#0000ff", "width": 1})");
    }
    void circle(double x, double y, double radius, const std::string& outline = "#000000") {
        items.push_back(R"({"kind": "circle", "centre": )" + point(x, y) + R"(, "radius": )" +
                        num(radius) + R"(, "outline": ")" + outline +
                        R"(", "fill": "", "width": 1})");
    }
    void polyline(const std::vector<std::pair<double, double>>& points) {
        std::string item = R"({"kind": "line", "points": [)";
        for (std::size_t k = 0; k < points.size(); ++k) {
            item += (k > 0 ? ", " : "") + point(points[k].first, points[k].second);
        }
        items.push_back(item + R"(], "colour": "#000000", "width": 1})");
    }
    void dot(double x, double y) {
        items.push_back(R"({"kind": "dot", "centre": )" + point(x, y) +
                        R"(, "diameter": 5, "colour": "#ff0000"})");
    }
    void text(double x, double y, const std::string& words) {
        items.push_back(
            R"({"kind": "text", "point": )" + point(x, y) + R"(, "anchor": "sw", "text": ")" +
            words +
            R"(", "font": {"family": "DejaVu Sans", "size": 9, "style": "normal"}, "colour": "#000000"})");
    }

    void save(const std::string& file, int size, bool reversed) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "{\n  \"format\": 1,\n  \"width\": " << size << ",\n  \"height\": " << size
            << ",\n  \"background\": \"#ffffff\",\n  \"items\": [";
        for (std::size_t k = 0; k < items.size(); ++k) {
            out << (k > 0 ? ",\n    " : "\n    ") << items[reversed ? items.size() - 1 - k : k];
        }
        out << "\n  ],\n  \"agents\": []\n}\n";
    }
};

// The corner of cell d along a Hilbert curve over a side of n cells.
void hilbert(long n, long d, long& x, long& y) {
    x = y = 0;
    for (long s = 1, t = d; s < n; s *= 2, t /= 4) {
        const long rx = 1 & (t / 2), ry = 1 & (t ^ rx);
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - x;
                y = s - 1 - y;
            }
            std::swap(x, y);
        }
        x += s * rx;
        y += s * ry;
    }
}

int fractal(long items, bool pupil, Writer& writer) {
    constexpr double step = 8;
    const long lines = items * 7 / 10, squares = items / 10, dots = items / 10;
    const long texts = items - lines - squares - dots;
    long side = 1;
    while (side * side <= lines) {
        side *= 2;
    }
    const double half = side * step / 2;
    long x0 = 0, y0 = 0;
    hilbert(side, 0, x0, y0);
    for (long d = 1; d <= lines; ++d) {
        long x1 = 0, y1 = 0;
        hilbert(side, d, x1, y1);
        const double ax = x0 * step - half, ay = y0 * step - half;
        const double bx = x1 * step - half, by = y1 * step - half;
        const double off = pupil && d % 100 == 0 ? 5 : 0;
        if (pupil && d % 7 == 0) {
            const double mx = (ax + bx) / 2, my = (ay + by) / 2;
            writer.line(ax, ay + off, mx, my + off);
            writer.line(mx, my + off, bx, by + off);
        } else {
            writer.line(ax, ay + off, bx, by + off);
        }
        x0 = x1;
        y0 = y1;
    }
    // The decorations on a grid of their own over the same area.
    const long perSide = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(squares))));
    const double pitch = side * step / static_cast<double>(perSide);
    auto place = [&](long k, double shift, double& x, double& y) {
        x = static_cast<double>(k % perSide) * pitch - half + shift;
        y = static_cast<double>(k / perSide) * pitch - half + shift;
    };
    for (long k = 0; k < squares; ++k) {
        double x, y;
        place(k, 1, x, y);
        writer.square(x + (pupil && k % 100 == 1 ? 5 : 0), y, 4);
    }
    for (long k = 0; k < dots; ++k) {
        double x, y;
        place(k, pitch / 2, x, y);
        writer.dot(x, y + (pupil && k % 100 == 2 ? 5 : 0));
    }
    for (long k = 0; k < texts; ++k) {
        double x, y;
        place(k, pitch / 3, x, y);
        writer.text(x, y, pupil && k % 100 == 3 ? "leaf" : "node " + std::to_string(k));
    }
    return static_cast<int>(side * step) + 40;
}

int orbit(long items, Writer& writer) {
    constexpr double pi = 3.14159265358979323846;
    double x = -50, y = -80, heading = 0;
    for (long k = 0; k < items; ++k) {
        const double nx = x + 100 * std::cos(heading * pi / 180);
        const double ny = y + 100 * std::sin(heading * pi / 180);
        writer.line(x, y, nx, ny);
        x = nx;
        y = ny;
        heading = std::fmod(heading + 123, 360);
    }
    return 500;
}

int rings(long items, bool pupil, Writer& writer) {
    constexpr double pi = 3.14159265358979323846, pitch = 20, radius = 6;
    const long perSide = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(items))));
    const double half = static_cast<double>(perSide) * pitch / 2;
    for (long k = 0; k < items; ++k) {
        const double x = static_cast<double>(k % perSide) * pitch - half;
        const double y = static_cast<double>(k / perSide) * pitch - half;
        if (pupil && k % 10 == 0) {
            std::vector<std::pair<double, double>> around;
            for (int step = 0; step <= 12; ++step) {
                const double angle = 2 * pi * step / 12 + 1;
                around.emplace_back(x + radius * std::cos(angle), y + radius * std::sin(angle));
            }
            writer.polyline(around);
        } else {
            writer.circle(x + (pupil && k % 100 == 3 ? 5 : 0), y, radius);
        }
    }
    return static_cast<int>(2 * half) + 40;
}

int hoops(long items, bool pupil, Writer& writer) {
    constexpr double pitch = 100;
    const long circles = items / 2;
    const long perSide = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(circles))));
    const double half = static_cast<double>(perSide) * pitch / 2;
    for (long k = 0; k < circles; ++k) {
        const double x = static_cast<double>(k % perSide) * pitch - half;
        const double y = static_cast<double>(k / perSide) * pitch - half;
        writer.circle(x, y, 100 + static_cast<double>(k * 7 % 100) * 20,
                      pupil ? "#ff0000" : "#000000");
        if (pupil) {
            const double angle = 0.1 * static_cast<double>(k);
            writer.line(x, y, x + 20 * std::cos(angle), y + 20 * std::sin(angle));
        }
    }
    return static_cast<int>(2 * half) + 40;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 5 ? argv[1] : "";
    const long items = argc == 5 ? std::strtol(argv[2], nullptr, 10) : 0;
    const std::string variant = argc == 5 ? argv[3] : "";
    if ((kind != "fractal" && kind != "orbit" && kind != "rings" && kind != "hoops") ||
        items < 10 || items > 10'000'000 || (variant != "reference" && variant != "pupil")) {
        std::cerr << "usage: zib-grade-bench-big-drawing fractal|orbit|rings|hoops ITEMS "
                     "reference|pupil FILE\n";
        return 2;
    }
    Writer writer;
    const bool pupil = variant == "pupil";
    const int size = kind == "fractal" ? fractal(items, pupil, writer)
                     : kind == "rings" ? rings(items, pupil, writer)
                     : kind == "hoops" ? hoops(items, pupil, writer)
                                       : orbit(items, writer);
    writer.save(argv[4], size, pupil);
    return 0;
}
