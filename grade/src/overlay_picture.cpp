#include "overlay_picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shown_text.hpp"

namespace zib::grade {

namespace {

constexpr const char* grey = "#b4b4b4";
constexpr const char* lightGrey = "#e6e6e6";
constexpr const char* missingColour = "#1565c0";
constexpr const char* extraColour = "#d32f2f";
constexpr int legendHeight = 28;

std::string num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::abs(value) < 0.005 ? 0.0 : value);
    std::string out = text;
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

// A text as XML character data: any text, since what XML cannot hold (controls, non-characters,
// bytes that are no UTF-8) is shown as its escape first.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : shownText(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

class Overlay {
  public:
    Overlay(int width, int height) : width_(width), height_(height) {}

    // Pool coordinates to the picture's: the origin in the middle of the drawing's area.
    double x(double poolX) const { return poolX + width_ / 2.0; }
    double y(double poolY) const { return legendHeight + height_ / 2.0 - poolY; }

    void segment(const Segment& s, const char* colour, double width) {
        body_ += "<line x1=\"" + num(x(s.a.x)) + "\" y1=\"" + num(y(s.a.y)) + "\" x2=\"" +
                 num(x(s.b.x)) + "\" y2=\"" + num(y(s.b.y)) + "\" stroke=\"" + colour +
                 "\" stroke-width=\"" + num(width) + "\" stroke-linecap=\"round\"/>\n";
    }
    void polygon(const std::vector<Point>& points, const char* fill, const char* stroke,
                 double opacity) {
        body_ += "<polygon points=\"";
        for (const Point& p : points) {
            body_ += num(x(p.x)) + "," + num(y(p.y)) + " ";
        }
        body_ += "\" fill=\"" + std::string(fill) + "\" fill-opacity=\"" + num(opacity) +
                 "\" stroke=\"" + stroke + "\"/>\n";
    }
    void ellipse(Point centre, double rx, double ry, const char* colour, double width) {
        body_ += "<ellipse cx=\"" + num(x(centre.x)) + "\" cy=\"" + num(y(centre.y)) + "\" rx=\"" +
                 num(rx) + "\" ry=\"" + num(ry) + "\" fill=\"none\" stroke=\"" + colour +
                 "\" stroke-width=\"" + num(width) + "\"/>\n";
    }
    void cross(Point at, const char* colour) {
        segment({{at.x - 6, at.y - 6}, {at.x + 6, at.y + 6}}, colour, 3);
        segment({{at.x - 6, at.y + 6}, {at.x + 6, at.y - 6}}, colour, 3);
    }
    void text(Point at, const std::string& words, const char* colour) {
        body_ += "<text x=\"" + num(x(at.x)) + "\" y=\"" + num(y(at.y)) +
                 "\" font-family=\"sans-serif\" font-size=\"13\" fill=\"" + colour + "\">" +
                 escaped(words) + "</text>\n";
    }

    std::string finish() const {
        const long long h = static_cast<long long>(height_) + legendHeight;
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
               std::to_string(width_) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " +
               std::to_string(width_) + " " + std::to_string(h) + "\">\n" +
               "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width_) + "\" height=\"" +
               std::to_string(h) + "\" fill=\"#ffffff\"/>\n" +
               "<text x=\"6\" y=\"18\" font-family=\"sans-serif\" font-size=\"13\">" +
               "<tspan fill=\"#808080\">grey: as asked</tspan>   <tspan fill=\"" + missingColour +
               "\">blue: missing</tspan>   <tspan fill=\"" + extraColour +
               "\">red: extra</tspan></text>\n" + body_ + "</svg>\n";
    }

  private:
    int width_, height_;
    std::string body_;
};

void drawReference(Overlay& overlay, const Drawing& drawing) {
    for (const Item& item : drawing.items) {
        if (item.kind == "polygon" || item.kind == "rectangle") {
            overlay.polygon(item.points, item.fill.empty() ? "none" : lightGrey,
                            item.outline.empty() ? "none" : grey, 1);
        } else if (item.kind == "line") {
            for (std::size_t i = 0; i + 1 < item.points.size(); ++i) {
                overlay.segment({item.points[i], item.points[i + 1]}, grey,
                                std::max(1.0, item.width));
            }
        } else if (item.kind == "circle" || item.kind == "oval" || item.kind == "dot" ||
                   item.kind == "arc") {
            overlay.ellipse(item.centre, item.rx, item.ry, grey, std::max(1.0, item.width));
        } else if (item.kind == "text" || item.kind == "button") {
            overlay.text(item.point, item.text, "#909090");
        }
    }
}

}  // namespace

std::string overlayPicture(const Drawing& reference, const Drawing& pupil,
                           const Comparison& comparison) {
    Overlay overlay(std::max(reference.width, pupil.width),
                    std::max(reference.height, pupil.height));
    drawReference(overlay, reference);
    for (const Difference& difference : comparison.differences) {
        for (const Mark& mark : difference.marks) {
            const char* colour = mark.side == Mark::Side::missing ? missingColour : extraColour;
            if (!mark.fill.empty()) {
                overlay.polygon(mark.fill, colour, "none", 0.3);
            }
            for (const Segment& s : mark.segments) {
                overlay.segment(s, colour, 4);
            }
            if (mark.place) {
                if (mark.radius > 0) {
                    overlay.ellipse(mark.centre, mark.radius, mark.radius, colour, 4);
                } else {
                    overlay.cross(mark.centre, colour);
                }
            }
        }
    }
    return overlay.finish();
}

}  // namespace zib::grade
