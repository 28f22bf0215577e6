#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "saved_picture.hpp"
#include "svg_writer.hpp"
#include "text_layout.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail {

namespace {

// The options of one canvas item, each asked of the canvas once when first needed: asking for
// a few options costs far less than having the canvas list all of them.
class ItemOptions {
  public:
    ItemOptions(Pool& pool, const tk::Obj& item) : pool_(pool), item_(item) {}

    const tk::Obj& value(const char* name) {
        for (const auto& [option, value] : known_) {
            if (option == name) {
                return value;
            }
        }
        known_.emplace_back(name, pool_.canvas({"itemcget", item_, name}));
        return known_.back().second;
    }
    std::string_view text(const char* name) { return value(name).view(); }
    double number(const char* name) {
        const tk::Obj& option = value(name);
        return option.view().empty() ? 0.0 : option.toDouble();
    }

  private:
    Pool& pool_;
    const tk::Obj& item_;
    std::vector<std::pair<std::string, tk::Obj>> known_;
};

// What the screen shows of a font: the family it found, its size in pixels, its lines.
struct FontFacts {
    SvgFont svg;
    int ascent = 0;
    int linespace = 1;
    int tabWidth = 1;
    tk::Obj name;
};

// Tk draws at whole pixels, rounding half away from zero.
long long toPixel(double value) {
    return static_cast<long long>(value >= 0 ? value + 0.5 : value - 0.5);
}

// Tk hands figures to the window system, whose pixel (x, y) is centred on the point (x, y);
// an SVG pixel is centred half a pixel further right and down. Images and texts are placed
// by their corners and need no such shift.
constexpr double centre = 0.5;

Justify justifyOf(std::string_view name) {
    return name == "center" ? Justify::center : name == "right" ? Justify::right : Justify::left;
}

// The offset of an anchored box's top-left corner from its anchor point (Tk's integer halves).
std::pair<int, int> anchorOffset(std::string_view anchor, int width, int height) {
    int dx = 0;
    int dy = 0;
    if (anchor == "n" || anchor == "center" || anchor == "s") {
        dx = -(width / 2);
    } else if (anchor == "ne" || anchor == "e" || anchor == "se") {
        dx = -width;
    }
    if (anchor == "w" || anchor == "center" || anchor == "e") {
        dy = -(height / 2);
    } else if (anchor == "sw" || anchor == "s" || anchor == "se") {
        dy = -height;
    }
    return {dx, dy};
}

std::string_view svgCap(std::string_view capstyle) {
    return capstyle == "round" ? "round" : capstyle == "projecting" ? "square" : "";
}

std::string_view svgJoin(std::string_view joinstyle) {
    return joinstyle == "round" ? "round" : joinstyle == "bevel" ? "bevel" : "";
}

class CanvasPicture {
  public:
    CanvasPicture(Pool& pool, const ShownArea& area)
        : pool_(pool), app_(*pool.app()), area_(area), svg_(area.width, area.height) {}

    std::string make() {
        canvasState_ = pool_.canvas({"cget", "-state"}).str();
        SvgPaint background;
        background.fill = colour(pool_.canvas({"cget", "-background"}).view());
        svg_.rectangle(0, 0, area_.width, area_.height, background);
        // In stacking order, and only what reaches into the shown area.
        const tk::Obj found = pool_.canvas({"find", "overlapping", area_.left, area_.top,
                                            area_.left + area_.width, area_.top + area_.height});
        for (const tk::Obj& item : found.elements()) {
            drawItem(item);
        }
        return svg_.finish();
    }

  private:
    struct Item {
        const tk::Obj& id;
        ItemOptions options;
        bool disabled;
        // The option's value, or its -disabled variant where the item is disabled and has one.
        std::string_view pick(const char* name) {
            if (disabled) {
                const std::string variant = "-disabled" + std::string(name + 1);
                const std::string_view value = options.text(variant.c_str());
                if (!value.empty()) {
                    return value;
                }
            }
            return options.text(name);
        }
        // The width of its outline as the window system draws it: whole pixels, one at least.
        double outlineWidth() {
            double width = options.number("-width");
            if (disabled) {
                width = std::max(width, options.number("-disabledwidth"));
            }
            return std::max(1.0, std::floor(width + 0.5));
        }
    };

    void drawItem(const tk::Obj& id) {
        const std::string type = pool_.canvas({"type", id}).str();
        Item item{id, ItemOptions(pool_, id), false};
        std::string_view state = item.options.text("-state");
        if (state.empty()) {
            state = canvasState_;
        }
        if (state == "hidden") {
            return;
        }
        item.disabled = state == "disabled";
        if (type == "line") {
            drawLine(item);
        } else if (type == "polygon") {
            drawPolygon(item);
        } else if (type == "oval" || type == "rectangle") {
            drawBox(item, type == "oval");
        } else if (type == "arc") {
            drawArc(item);
        } else if (type == "text") {
            drawText(item);
        } else if (type == "image") {
            drawImage(item);
        } else if (type == "window") {
            drawWindow(item);
        }
        // Bitmap items hold X bitmaps that no canvas command hands out: they are left out.
    }

    std::vector<double> coords(Item& item, double shift) {
        std::vector<double> points;
        const tk::Obj values = pool_.canvas({"coords", item.id});
        for (const tk::Obj& value : values.elements()) {
            points.push_back(value.toDouble() - (points.size() % 2 == 0 ? area_.left : area_.top) +
                             shift);
        }
        return points;
    }

    SvgPaint outlinePaint(Item& item, const char* colourOption) {
        SvgPaint paint;
        paint.stroke = colour(item.pick(colourOption));
        paint.strokeWidth = item.outlineWidth();
        paint.dashes = dashes(item.pick("-dash"));
        return paint;
    }

    void drawLine(Item& item) {
        SvgPaint paint = outlinePaint(item, "-fill");
        if (paint.stroke.empty()) {
            return;
        }
        paint.linecap = svgCap(item.options.text("-capstyle"));
        paint.linejoin = svgJoin(item.options.text("-joinstyle"));
        svg_.polyline(coords(item, centre), paint);
    }

    void drawPolygon(Item& item) {
        SvgPaint paint = outlinePaint(item, "-outline");
        paint.fill = colour(item.pick("-fill"));
        paint.linejoin = svgJoin(item.options.text("-joinstyle"));
        paint.evenOdd = true;  // the window system's rule for outlines that cross themselves
        if (!paint.fill.empty() || !paint.stroke.empty()) {
            svg_.polygon(coords(item, centre), paint);
        }
    }

    // The corners of an oval's, a rectangle's or an arc's box in whole pixels, as Tk draws it:
    // a box that rounds to no width or height keeps one pixel.
    std::vector<long long> pixelBox(Item& item) {
        std::vector<double> box = coords(item, 0);
        if (box.size() != 4) {
            return {};
        }
        std::vector<long long> pixels{
            toPixel(std::min(box[0], box[2])), toPixel(std::min(box[1], box[3])),
            toPixel(std::max(box[0], box[2])), toPixel(std::max(box[1], box[3]))};
        pixels[2] = std::max(pixels[2], pixels[0] + 1);
        pixels[3] = std::max(pixels[3], pixels[1] + 1);
        return pixels;
    }

    void drawBox(Item& item, bool oval) {
        const std::vector<long long> box = pixelBox(item);
        if (box.empty()) {
            return;
        }
        const double width = static_cast<double>(box[2] - box[0]);
        const double height = static_cast<double>(box[3] - box[1]);
        SvgPaint fill;
        fill.fill = colour(item.pick("-fill"));
        SvgPaint outline = outlinePaint(item, "-outline");
        if (oval) {
            outline.fill = fill.fill;
            if (!outline.fill.empty() || !outline.stroke.empty()) {
                svg_.ellipse(box[0] + width / 2 + centre, box[1] + height / 2 + centre, width / 2,
                             height / 2, outline);
            }
            return;
        }
        // A rectangle's inside is filled pixel for pixel; its outline is drawn like a line.
        if (!fill.fill.empty()) {
            svg_.rectangle(box[0], box[1], width, height, fill);
        }
        if (!outline.stroke.empty()) {
            svg_.rectangle(box[0] + centre, box[1] + centre, width, height, outline);
        }
    }

    void drawArc(Item& item) {
        const std::vector<long long> box = pixelBox(item);
        if (box.empty()) {
            return;
        }
        const std::string_view style = item.options.text("-style");
        SvgPaint paint = outlinePaint(item, "-outline");
        paint.fill = style == "arc" ? std::string() : colour(item.pick("-fill"));
        if (paint.fill.empty() && paint.stroke.empty()) {
            return;
        }
        const double rx = static_cast<double>(box[2] - box[0]) / 2;
        const double ry = static_cast<double>(box[3] - box[1]) / 2;
        const double cx = box[0] + rx + centre;
        const double cy = box[1] + ry + centre;
        const double start = item.options.number("-start");
        const double extent = item.options.number("-extent");
        if (std::abs(extent) >= 360) {
            svg_.ellipse(cx, cy, rx, ry, paint);
            return;
        }
        auto point = [&](double degrees) {
            const double radians = degrees * std::numbers::pi / 180;
            std::string text;
            appendNumber(text, cx + rx * std::cos(radians));
            text += ' ';
            appendNumber(text, cy - ry * std::sin(radians));
            return text;
        };
        std::string data;
        if (style == "pieslice" || style.empty()) {
            data += "M";
            appendNumber(data, cx);
            data += ' ';
            appendNumber(data, cy);
            data += " L";
            data += point(start);
        } else {
            data += "M";
            data += point(start);
        }
        data += " A";
        appendNumber(data, rx);
        data += ' ';
        appendNumber(data, ry);
        data += std::abs(extent) > 180 ? " 0 1 " : " 0 0 ";
        data += extent > 0 ? "0 " : "1 ";  // counter-clockwise on the screen
        data += point(start + extent);
        if (style != "arc") {
            data += " Z";
        }
        svg_.path(data, paint);
    }

    void drawText(Item& item) {
        const std::string colourText = colour(item.pick("-fill"));
        if (colourText.empty()) {
            return;  // Tk draws no text without a colour
        }
        const FontFacts& facts = font(tk::Obj::text(item.options.text("-font")));
        const TextLayout layout =
            layoutText(item.options.text("-text"), static_cast<int>(item.options.number("-width")),
                       justifyOf(item.options.text("-justify")), facts.tabWidth, measurer(facts));
        const std::vector<double> at = coords(item, 0);
        if (at.size() != 2) {
            return;
        }
        const int height = layout.lines * facts.linespace;
        const auto [dx, dy] = anchorOffset(item.options.text("-anchor"), layout.width, height);
        const double angle = item.options.number("-angle");
        const double radians = angle * std::numbers::pi / 180;
        const double c = std::cos(radians), s = std::sin(radians);
        const double left = static_cast<double>(toPixel(at[0] + dx * c + dy * s));
        const double top = static_cast<double>(toPixel(at[1] + dy * c - dx * s));
        for (const TextChunk& chunk : layout.chunks) {
            const double baseline = chunk.line * facts.linespace + facts.ascent;
            if (angle == 0) {
                svg_.text(left + chunk.x, top + baseline, chunk.text, facts.svg, colourText);
            } else {
                const double x = left + c * chunk.x + s * baseline;
                const double y = top - s * chunk.x + c * baseline;
                svg_.text(x, y, chunk.text, facts.svg, colourText, SvgTurn{angle, x, y});
            }
        }
    }

    void drawImage(Item& item) {
        std::string_view name = item.pick("-image");
        if (name.empty()) {
            return;
        }
        const tk::Obj image = tk::Obj::text(name);
        const int width = static_cast<int>(app_.call({"image", "width", image}).toInt());
        const int height = static_cast<int>(app_.call({"image", "height", image}).toInt());
        const std::vector<double> at = coords(item, 0);
        if (width <= 0 || height <= 0 || at.size() != 2) {
            return;
        }
        auto stored = images_.find(std::string(name));
        if (stored == images_.end()) {
            if (app_.call({"image", "type", image}).view() != "photo") {
                return;  // a bitmap image: only photo images hand out their pixels
            }
            const std::string png = app_.call({image, "data", "-format", "png"}).bytes();
            stored = images_.emplace(std::string(name), svg_.defineImage(width, height, png)).first;
        }
        const auto [dx, dy] = anchorOffset(item.options.text("-anchor"), width, height);
        svg_.showImage(stored->second,
                       static_cast<double>(toPixel(at[0] + area_.left) + dx) - area_.left,
                       static_cast<double>(toPixel(at[1] + area_.top) + dy) - area_.top);
    }

    // A push button as it looks: its highlight ring, its face and its label. Other windows show
    // their background.
    void drawWindow(Item& item) {
        const std::string_view path = item.options.text("-window");
        if (path.empty()) {
            return;
        }
        const tk::Obj window = tk::Obj::text(path);
        std::vector<tk::Obj> box = pool_.canvas({"bbox", item.id}).elements();
        if (box.size() != 4) {
            return;
        }
        const double x = box[0].toDouble() - area_.left, y = box[1].toDouble() - area_.top;
        const int width = static_cast<int>(box[2].toInt() - box[0].toInt());
        const int height = static_cast<int>(box[3].toInt() - box[1].toInt());
        auto option = [&](const char* name) { return app_.call({window, "cget", name}); };
        // Distances of a widget in pixels; asked apart, as no call may fail inside a word list.
        auto pixels = [&](const char* name) {
            const tk::Obj distance = option(name);
            return static_cast<int>(app_.call({"winfo", "pixels", window, distance}).toInt());
        };
        try {
            SvgPaint face;
            if (app_.call({"winfo", "class", window}).view() != "Button") {
                face.fill = colour(option("-background").view());
                svg_.rectangle(x, y, width, height, face);
                return;
            }
            const std::string state = option("-state").str();
            const int ring = pixels("-highlightthickness");
            SvgPaint highlight;
            highlight.fill = colour(option("-highlightbackground").view());
            svg_.rectangle(x, y, width, height, highlight);
            face.fill =
                colour(option(state == "active" ? "-activebackground" : "-background").view());
            svg_.rectangle(x + ring, y + ring, width - 2 * ring, height - 2 * ring, face);
            const std::string label = colour(option(state == "active"     ? "-activeforeground"
                                                    : state == "disabled" ? "-disabledforeground"
                                                                          : "-foreground")
                                                 .view());
            const FontFacts& facts = font(option("-font"));
            const int wrap = pixels("-wraplength");
            const TextLayout layout =
                layoutText(option("-text").view(), wrap, justifyOf(option("-justify").view()),
                           facts.tabWidth, measurer(facts));
            const double left = x + (width - layout.width) / 2;
            const double top = y + (height - layout.lines * facts.linespace) / 2;
            for (const TextChunk& chunk : layout.chunks) {
                svg_.text(left + chunk.x, top + chunk.line * facts.linespace + facts.ascent,
                          chunk.text, facts.svg, label.empty() ? "#000000" : label);
            }
        } catch (const TkError&) {
            // A window without these options keeps only what was drawn of it.
        }
    }

    std::vector<double> dashes(std::string_view pattern) {
        std::vector<double> lengths;
        if (pattern.empty()) {
            return lengths;
        }
        try {
            for (const tk::Obj& length : tk::Obj::text(pattern).elements()) {
                lengths.push_back(static_cast<double>(length.toInt()));
            }
        } catch (const TkError&) {
            lengths.clear();  // a pattern of dots and dashes by character: drawn solid
        }
        if (lengths.size() == 1) {
            lengths.push_back(lengths[0]);
        }
        return lengths;
    }

    // A colour of Tk as "#rrggbb"; empty for no colour.
    std::string colour(std::string_view tkColour) {
        if (tkColour.empty()) {
            return {};
        }
        auto known = colours_.find(std::string(tkColour));
        if (known != colours_.end()) {
            return known->second;
        }
        const std::vector<tk::Obj> rgb =
            app_.call({"winfo", "rgb", pool_.path(), tkColour}).elements();
        static constexpr char digits[] = "0123456789abcdef";
        std::string hex = "#";
        for (const tk::Obj& component : rgb) {
            const long long value = component.toInt() >> 8;
            hex += digits[(value >> 4) & 15];
            hex += digits[value & 15];
        }
        colours_.emplace(std::string(tkColour), hex);
        return hex;
    }

    const FontFacts& font(const tk::Obj& name) {
        auto known = fonts_.find(name.str());
        if (known != fonts_.end()) {
            return known->second;
        }
        FontFacts facts;
        facts.name = name;
        auto attribute = [&](const char* option) {
            return app_.call({"font", "actual", name, option});
        };
        auto metric = [&](const char* option) {
            return static_cast<int>(app_.call({"font", "metrics", name, option}).toInt());
        };
        facts.svg.family = attribute("-family").str();
        const double size = attribute("-size").toDouble();
        facts.svg.pixels = size > 0 ? size * scaling() : -size;
        facts.svg.bold = attribute("-weight").view() == "bold";
        facts.svg.italic = attribute("-slant").view() == "italic";
        facts.svg.underline = attribute("-underline").toBool();
        facts.svg.overstrike = attribute("-overstrike").toBool();
        facts.ascent = metric("-ascent");
        facts.linespace = metric("-linespace");
        // Tk's tab stops lie eight widths of a zero apart.
        facts.tabWidth = 8 * static_cast<int>(app_.call({"font", "measure", name, "0"}).toInt());
        return fonts_.emplace(name.str(), std::move(facts)).first->second;
    }

    std::function<int(std::string_view)> measurer(const FontFacts& facts) {
        return [this, &facts](std::string_view text) {
            return static_cast<int>(app_.call({"font", "measure", facts.name, text}).toInt());
        };
    }

    // Pixels for each point of a font size.
    double scaling() {
        if (scaling_ == 0) {
            scaling_ = app_.call({"tk", "scaling"}).toDouble();
        }
        return scaling_;
    }

    Pool& pool_;
    tk::App& app_;
    const ShownArea& area_;
    SvgPicture svg_;
    std::string canvasState_;
    std::map<std::string, std::string> colours_;
    std::map<std::string, FontFacts> fonts_;
    std::map<std::string, int> images_;
    double scaling_ = 0;
};

}  // namespace

std::string svgPicture(Pool& pool, const ShownArea& area) {
    return CanvasPicture(pool, area).make();
}

}  // namespace zib::detail
