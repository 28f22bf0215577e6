#include "overlay_picture.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "shown_text.hpp"
#include "spatial_grid.hpp"

namespace zib::grade {

namespace {

constexpr const char* grey = "#b4b4b4";
constexpr const char* lightGrey = "#e6e6e6";
constexpr const char* textGrey = "#909090";
constexpr const char* missingColour = "#1565c0";
constexpr const char* extraColour = "#d32f2f";
// Missing is drawn solid and wide, extra above it dashed and narrower: an extra stroke lying
// exactly on a missing one leaves the blue showing on both sides and between its dashes.
constexpr double missingWidth = 6;
constexpr double extraWidth = 2;
constexpr const char* extraDashes = "4 3";
// The pupil's fills in their colours, let through enough to see the reference's grey below.
constexpr double pupilFillOpacity = 0.6;
constexpr int legendHeight = 44;

// A number of the picture, to a hundredth, without trailing zeros ("12.5", "0", "-3").
void appendNumber(std::string& out, double value) {
    char text[64];
    const auto [end, failed] =
        std::to_chars(text, text + sizeof text, std::abs(value) < 0.005 ? 0.0 : value,
                      std::chars_format::fixed, 2);
    const char* last = failed == std::errc() ? end : text;
    while (last > text && last[-1] == '0') {
        --last;
    }
    if (last > text && last[-1] == '.') {
        --last;
    }
    out.append(text, static_cast<std::size_t>(last - text));
}

std::string num(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

// A number among the parts of put().
struct Num {
    double value;
};

// Appends texts and numbers to `out` in turn, without making each piece a string of its own:
// the picture of a big drawing has hundreds of thousands of elements.
template <typename... Parts>
void put(std::string& out, const Parts&... parts) {
    auto one = [&out](const auto& part) {
        if constexpr (std::is_same_v<std::decay_t<decltype(part)>, Num>) {
            appendNumber(out, part.value);
        } else {
            out += part;
        }
    };
    (one(parts), ...);
}

// A text as XML character data or attribute value: any text, since what XML cannot hold
// (controls, non-characters, bytes that are no UTF-8) is shown as its escape first.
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

// A colour of the drawing as a paint of SVG: the reader keeps colours as "#rrggbb" or "", and
// anything else is not used as a paint.
std::string paint(const std::string& colour, const char* otherwise) {
    if (colour.size() != 7 || colour[0] != '#' ||
        !std::all_of(colour.begin() + 1, colour.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
        return otherwise;
    }
    return colour;
}

// The height of a font in pixels: the toolkit's sizes are points (at 96 per inch) when
// positive, pixels when negative.
double fontPixels(const TextFont& font) {
    if (font.size > 0) {
        return font.size * 4.0 / 3.0;
    }
    return font.size < 0 ? -static_cast<double>(font.size) : 13.0;
}

// The characters of a text as shown, for its width: UTF-8 continuation bytes do not count.
std::size_t shownCharacters(const std::string& text) {
    const std::string shown = shownText(text);
    return static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

// Where a placed item's box lies around its point, by its anchor ("nw", "center", "se", ...):
// the box's left and top edges in pool units, x to the right and y up.
struct Box {
    double left, top, width, height;
};

Box anchoredBox(Point at, const std::string& anchor, double width, double height) {
    double left = at.x - width / 2, top = at.y + height / 2;
    if (anchor == "nw" || anchor == "w" || anchor == "sw") {
        left = at.x;
    } else if (anchor == "ne" || anchor == "e" || anchor == "se") {
        left = at.x - width;
    }
    if (anchor == "nw" || anchor == "n" || anchor == "ne") {
        top = at.y;
    } else if (anchor == "sw" || anchor == "s" || anchor == "se") {
        top = at.y + height;
    }
    return {left, top, width, height};
}

bool isPlaced(const Item& item) {
    return item.kind == "text" || item.kind == "button" || item.kind == "image" ||
           item.kind == "window";
}

// The box a placed item takes, as far as the picture can know it without the fonts: a text's
// characters are at most about 0.7 of its height wide.
Box boxOf(const Item& item) {
    if (item.kind == "image") {
        return anchoredBox(item.point, item.anchor, item.imageWidth, item.imageHeight);
    }
    const double pixels = fontPixels(item.font);
    const double pad = item.kind == "button" ? 8 : 0;
    return anchoredBox(item.point, item.anchor,
                       0.7 * pixels * static_cast<double>(shownCharacters(item.text)) + 2 * pad,
                       1.2 * pixels + pad);
}

bool isRound(const Item& item) {
    return item.kind == "circle" || item.kind == "oval" || item.kind == "dot" || item.kind == "arc";
}

bool isFigure(const Item& item) { return item.kind == "polygon" || item.kind == "rectangle"; }

// A rectangle saved by its two opposite corners, or a polygon by all of them.
std::vector<Point> cornersOf(const Item& item) {
    if (item.kind == "rectangle" && item.points.size() == 2) {
        const Point a = item.points[0], b = item.points[1];
        return {a, {b.x, a.y}, b, {a.x, b.y}};
    }
    return item.points;
}

struct Stroke {
    std::string colour;
    double width = 1;
    const char* dashes = nullptr;
};

class Overlay {
  public:
    Overlay(int width, int height) : width_(width), height_(height) {}

    // Pool coordinates to the picture's: the origin in the middle of the drawing's area.
    double x(double poolX) const { return poolX + width_ / 2.0; }
    double y(double poolY) const { return legendHeight + height_ / 2.0 - poolY; }

    void segment(const Segment& s, const Stroke& stroke) {
        put(body_, "<line x1=\"", Num{x(s.a.x)}, "\" y1=\"", Num{y(s.a.y)}, "\" x2=\"",
            Num{x(s.b.x)}, "\" y2=\"", Num{y(s.b.y)}, "\"");
        strokeOf(stroke);
        put(body_, " stroke-linecap=\"", stroke.dashes ? "butt" : "round", "\"/>\n");
    }
    void polyline(const std::vector<Point>& points, const Stroke& stroke) {
        body_ += "<polyline points=\"";
        pointsOf(points);
        body_ += "\" fill=\"none\"";
        strokeOf(stroke);
        body_ += " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    }
    // A filled figure as the window fills it: by the even-odd rule, so that where its sides
    // cross (a star of five lines), the middle stays empty.
    void polygon(const std::vector<Point>& points, const std::string& fill, double opacity,
                 const Stroke& stroke) {
        body_ += "<polygon points=\"";
        pointsOf(points);
        body_ += "\"";
        fillOf(fill, opacity);
        strokeOf(stroke);
        body_ += "/>\n";
    }
    // A round item as the window shows it: an arc of less than a whole turn as its part of the
    // ellipse (with the lines to the centre of a pie slice, the straight side of a chord), any
    // other as the whole ellipse.
    void round(const Item& item, const std::string& fill, double opacity, const Stroke& stroke) {
        const double extent = std::clamp(item.extent, -360.0, 360.0);
        if (item.kind != "arc" || std::fabs(extent) >= 360) {
            ellipse(item.centre, item.rx, item.ry, fill, opacity, stroke);
            return;
        }
        // Angles counter-clockwise from the east, as in the pool (y up).
        const int steps = std::max(8, static_cast<int>(std::ceil(std::fabs(extent) / 4)));
        std::vector<Point> points;
        if (item.style == "pieslice") {
            points.push_back(item.centre);
        }
        for (int step = 0; step <= steps; ++step) {
            const double angle = (item.start + extent * step / steps) * std::acos(-1.0) / 180;
            points.push_back({item.centre.x + item.rx * std::cos(angle),
                              item.centre.y + item.ry * std::sin(angle)});
        }
        if (item.style == "arc") {
            polyline(points, stroke);  // an open curve holds no fill
        } else {
            polygon(points, fill, opacity, stroke);
        }
    }
    void ellipse(Point centre, double rx, double ry, const std::string& fill, double opacity,
                 const Stroke& stroke) {
        put(body_, "<ellipse cx=\"", Num{x(centre.x)}, "\" cy=\"", Num{y(centre.y)}, "\" rx=\"",
            Num{rx}, "\" ry=\"", Num{ry}, "\"");
        fillOf(fill, opacity);
        strokeOf(stroke);
        body_ += "/>\n";
    }
    void rectangle(const Box& box, const std::string& fill, double opacity, const Stroke& stroke) {
        put(body_, "<rect x=\"", Num{x(box.left)}, "\" y=\"", Num{y(box.top)}, "\" width=\"",
            Num{box.width}, "\" height=\"", Num{box.height}, "\"");
        fillOf(fill, opacity);
        strokeOf(stroke);
        body_ += "/>\n";
    }
    void cross(Point at, const Stroke& stroke) {
        segment({{at.x - 6, at.y - 6}, {at.x + 6, at.y + 6}}, stroke);
        segment({{at.x - 6, at.y + 6}, {at.x + 6, at.y - 6}}, stroke);
    }
    // A text or a button's label: its words in their place and font, as far as SVG can show
    // the toolkit's fonts (family, size, bold, italic), on one line.
    void words(const Item& item, const std::string& colour) {
        const Box box = boxOf(item);
        const double pixels = fontPixels(item.font);
        const double pad = item.kind == "button" ? 8 : 0;
        // The baseline lies a fifth of the line's height above its foot.
        const Point at{box.left + pad, box.top - box.height + pad / 2 + 0.24 * pixels};
        put(body_, "<text x=\"", Num{x(at.x)}, "\" y=\"", Num{y(at.y)}, "\" font-family=\"",
            familyOf(item.font), "\" font-size=\"", Num{pixels}, "\"");
        const std::string& style = item.font.style;
        if (style.find("bold") != std::string::npos) {
            body_ += " font-weight=\"bold\"";
        }
        if (style.find("italic") != std::string::npos) {
            body_ += " font-style=\"italic\"";
        }
        put(body_, " fill=\"", colour, "\">", escaped(item.text), "</text>\n");
    }

    void legend() {
        // Each colour by a short stroke of its own kind, then what it means.
        struct Entry {
            double left, top;
            const char* colour;
            double width;
            const char* dashes;
            const char* meaning;
        };
        const Entry entries[] = {
            {6, 16, grey, 3, nullptr, "as asked"},
            {110, 16, missingColour, missingWidth, nullptr, "missing or drawn otherwise"},
            {6, 36, extraColour, extraWidth, extraDashes, "extra"},
            {110, 36, "#000000", 0, nullptr, "in colour: the pupil's fills and texts"},
        };
        head_ += "<g font-family=\"sans-serif\" font-size=\"12\">\n";
        for (const Entry& entry : entries) {
            double textLeft = entry.left;
            if (entry.width > 0) {
                head_ += "<line x1=\"" + num(entry.left) + "\" y1=\"" + num(entry.top - 4) +
                         "\" x2=\"" + num(entry.left + 22) + "\" y2=\"" + num(entry.top - 4) +
                         "\" stroke=\"" + entry.colour + "\" stroke-width=\"" + num(entry.width) +
                         "\"" +
                         (entry.dashes ? std::string(" stroke-dasharray=\"") + entry.dashes + "\""
                                       : std::string()) +
                         "/>\n";
                textLeft += 28;
            }
            head_ += "<text x=\"" + num(textLeft) + "\" y=\"" + num(entry.top) + "\" fill=\"" +
                     (entry.width > 0 ? entry.colour : "#404040") + "\">" + entry.meaning +
                     "</text>\n";
        }
        head_ += "</g>\n";
    }

    std::string finish() const {
        const long long h = static_cast<long long>(height_) + legendHeight;
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
               std::to_string(width_) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " +
               std::to_string(width_) + " " + std::to_string(h) + "\">\n" +
               "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width_) + "\" height=\"" +
               std::to_string(h) + "\" fill=\"#ffffff\"/>\n" + head_ + body_ + "</svg>\n";
    }

  private:
    void pointsOf(const std::vector<Point>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            put(body_, i > 0 ? " " : "", Num{x(points[i].x)}, ",", Num{y(points[i].y)});
        }
    }
    void fillOf(const std::string& fill, double opacity) {
        if (fill.empty()) {
            body_ += " fill=\"none\"";
            return;
        }
        put(body_, " fill=\"", fill, "\" fill-rule=\"evenodd\"");
        if (opacity < 1) {
            put(body_, " fill-opacity=\"", Num{opacity}, "\"");
        }
    }
    void strokeOf(const Stroke& stroke) {
        if (stroke.colour.empty()) {
            body_ += " stroke=\"none\"";
            return;
        }
        put(body_, " stroke=\"", stroke.colour, "\" stroke-width=\"", Num{stroke.width}, "\"");
        if (stroke.dashes) {
            put(body_, " stroke-dasharray=\"", stroke.dashes, "\"");
        }
    }
    // The family as one quoted name of CSS, then the generic family the viewer falls back on.
    static std::string familyOf(const TextFont& font) {
        std::string family = "'";
        for (char c : font.family) {
            if (c == '\'' || c == '\\') {
                family += '\\';
            }
            family += c;
        }
        return escaped(family + "', sans-serif");
    }

    int width_, height_;
    std::string head_, body_;
};

double strokeWidth(const Item& item) { return std::clamp(item.width, 1.0, 40.0); }

// The reference as asked, in greys: first its fills in light grey, later (over the pupil's
// fills) its strokes, outlines and circles in grey and its texts and labels as their words.
void drawReferenceFills(Overlay& overlay, const Drawing& drawing) {
    for (const Item& item : drawing.items) {
        if (isFigure(item) && !item.fill.empty()) {
            overlay.polygon(cornersOf(item), lightGrey, 1, {});
        } else if (item.kind == "dot" || (isRound(item) && !item.fill.empty())) {
            overlay.round(item, lightGrey, 1, {});
        } else if (item.kind == "image" || item.kind == "window") {
            overlay.rectangle(boxOf(item), lightGrey, 1, {});
        }
    }
}

void drawReferenceLines(Overlay& overlay, const Drawing& drawing) {
    for (const Item& item : drawing.items) {
        const Stroke outline{item.outline.empty() ? "" : grey, strokeWidth(item)};
        if (isFigure(item) && !item.outline.empty()) {
            overlay.polygon(cornersOf(item), "", 1, outline);
        } else if (item.kind == "line") {
            overlay.polyline(item.points, {grey, strokeWidth(item)});
        } else if (item.kind == "dot") {
            overlay.ellipse(item.centre, item.rx, item.ry, "", 1, {grey, 1});
        } else if (isRound(item) && !item.outline.empty()) {
            overlay.round(item, "", 1, outline);
        } else if (item.kind == "image" || item.kind == "window") {
            overlay.rectangle(boxOf(item), "", 1, {grey, 1});
        } else if (item.kind == "button") {
            overlay.rectangle(boxOf(item), "", 1, {grey, 1});
            overlay.words(item, textGrey);
        } else if (item.kind == "text") {
            overlay.words(item, textGrey);
        }
    }
}

// What only colour shows of the pupil's drawing: its fills, in their colours, by the even-odd
// rule of the window.
void drawPupilFills(Overlay& overlay, const Drawing& drawing) {
    for (const Item& item : drawing.items) {
        if (isFigure(item) && !item.fill.empty()) {
            overlay.polygon(cornersOf(item), paint(item.fill, lightGrey), pupilFillOpacity, {});
        } else if (item.kind == "dot") {
            overlay.ellipse(item.centre, item.rx, item.ry, paint(item.colour, lightGrey),
                            pupilFillOpacity, {});
        } else if (isRound(item) && !item.fill.empty()) {
            overlay.round(item, paint(item.fill, lightGrey), pupilFillOpacity, {});
        } else if (item.kind == "button") {
            overlay.rectangle(boxOf(item), paint(item.fill, lightGrey), pupilFillOpacity, {});
        }
    }
}

// The pupil's texts and labels as their words, in their colours and fonts, over the
// reference's grey ones.
void drawPupilWords(Overlay& overlay, const Drawing& drawing) {
    for (const Item& item : drawing.items) {
        if (item.kind == "text" || item.kind == "button") {
            overlay.words(item, paint(item.colour, "#000000"));
        }
    }
}

// The texts, pictures and buttons of a drawing by the point they stand at, the first of those
// at one point; made when a mark first asks.
class PlacedItems {
  public:
    explicit PlacedItems(const Drawing& drawing) : drawing_(drawing) {}
    const Item* at(Point place) {
        if (!made_) {
            for (const Item& item : drawing_.items) {
                if (isPlaced(item)) {
                    byPoint_.try_emplace({item.point.x, item.point.y}, &item);
                }
            }
            made_ = true;
        }
        const auto found = byPoint_.find({place.x, place.y});
        return found == byPoint_.end() ? nullptr : found->second;
    }

  private:
    const Drawing& drawing_;
    bool made_ = false;
    std::unordered_map<std::array<double, 2>, const Item*, NumbersHash> byPoint_;
};

// A mark of a place: the box of the text, picture or button that stands exactly there in the
// drawing of its side, else (an agent) a small cross.
void drawPlace(Overlay& overlay, const Mark& mark, PlacedItems& side, const Stroke& stroke) {
    if (mark.radius > 0) {
        overlay.ellipse(mark.centre, mark.radius, mark.radius, "", 1, stroke);
        return;
    }
    if (const Item* item = side.at(mark.centre)) {
        Box box = boxOf(*item);
        box = {box.left - 3, box.top + 3, box.width + 6, box.height + 6};
        overlay.rectangle(box, "", 1, stroke);
        return;
    }
    overlay.cross(mark.centre, stroke);
}

void drawMarks(Overlay& overlay, const Comparison& comparison, Mark::Side side,
               const Drawing& drawing) {
    const Stroke stroke = side == Mark::Side::missing
                              ? Stroke{missingColour, missingWidth, nullptr}
                              : Stroke{extraColour, extraWidth, extraDashes};
    PlacedItems placed(drawing);
    for (const Difference& difference : comparison.differences) {
        for (const Mark& mark : difference.marks) {
            if (mark.side != side) {
                continue;
            }
            for (const Segment& s : mark.segments) {
                overlay.segment(s, stroke);
            }
            if (mark.place) {
                drawPlace(overlay, mark, placed, stroke);
            }
        }
    }
}

}  // namespace

std::string overlayPicture(const Drawing& reference, const Drawing& pupil,
                           const Comparison& comparison) {
    Overlay overlay(std::max(reference.width, pupil.width),
                    std::max(reference.height, pupil.height));
    overlay.legend();
    drawReferenceFills(overlay, reference);
    drawPupilFills(overlay, pupil);
    drawReferenceLines(overlay, reference);
    drawPupilWords(overlay, pupil);
    drawMarks(overlay, comparison, Mark::Side::missing, reference);
    drawMarks(overlay, comparison, Mark::Side::extra, pupil);
    return overlay.finish();
}

}  // namespace zib::grade
