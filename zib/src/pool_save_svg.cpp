/*
 * Turns a canvas into an SVG document by visiting its shown items and writing one or more SVG
 * elements for each. The walk hands over an item, a dispatcher picks the drawing method by the
 * item's type, and that method moves the coordinates into the picture, rounds them where Tk would,
 * and appends to one shared writer. SVG paints in document order, so the background must come
 * first and the items must keep the order in which the walk gives them. Images are stored once by
 * name and referred to afterwards.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "canvas_walk.hpp"
#include "saved_picture.hpp"
#include "svg_writer.hpp"
#include "text_layout.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail {

namespace {

// Tk draws at whole pixels, rounding half away from zero.
long long toPixel(double value) {
    // The cast cuts towards zero, so the half is added away from zero first: 2.5 becomes 3.0 and
    // gives 3, while -2.5 becomes -3.0 and gives -3.
    return static_cast<long long>(value >= 0 ? value + 0.5 : value - 0.5);
}

// Tk hands figures to the window system, whose pixel (x, y) is centred on the point (x, y);
// an SVG pixel is centred half a pixel further right and down. Images and texts are placed
// by their corners and need no such shift.
constexpr double centre = 0.5;

// A name other than "center" or "right", the empty one included, means left.
Justify justifyOf(std::string_view name) {
    return name == "center" ? Justify::center : name == "right" ? Justify::right : Justify::left;
}

// The offset of an anchored box's top-left corner from its anchor point (Tk's integer halves).
std::pair<int, int> anchorOffset(std::string_view anchor, int width, int height) {
    // Offsets that stay 0 belong to "nw" and to any name not tested below.
    int dx = 0;
    int dy = 0;
    if (anchor == "n" || anchor == "center" || anchor == "s") {
        // The division comes before the sign, so an odd size loses its half pixel: a width of 5
        // gives -2.
        dx = -(width / 2);
    } else if (anchor == "ne" || anchor == "e" || anchor == "se") {
        dx = -width;
    }
    // Chosen apart from dx, since "center" and the corner names take part in both decisions.
    if (anchor == "w" || anchor == "center" || anchor == "e") {
        dy = -(height / 2);
    } else if (anchor == "sw" || anchor == "s" || anchor == "se") {
        dy = -height;
    }
    return {dx, dy};
}

// An empty result makes the writer leave the attribute out, and SVG then uses its own default, a
// butt cap.
std::string_view svgCap(std::string_view capstyle) {
    return capstyle == "round" ? "round" : capstyle == "projecting" ? "square" : "";
}

// As with the caps, an empty result leaves the choice to SVG, whose default is a mitred join.
std::string_view svgJoin(std::string_view joinstyle) {
    return joinstyle == "round" ? "round" : joinstyle == "bevel" ? "bevel" : "";
}

// Holds the state of one picture while it is made. The writer only ever gains text, so an object
// serves for a single call of make().
class CanvasPicture {
  public:
    CanvasPicture(Pool& pool, const ShownArea& area)
        : walk_(pool, area), area_(area), svg_(area.width, area.height) {}

    // The background rectangle covers the whole area and has no stroke. It is written before the
    // walk because a later element covers an earlier one.
    std::string make() {
        SvgPaint background;
        background.fill = walk_.background();
        svg_.rectangle(0, 0, area_.width, area_.height, background);
        walk_.forEachShown([this](ShownItem& item) { drawItem(item); });
        return svg_.finish();
    }

  private:
    // Sends an item to the method for its type. A type without a branch adds nothing to the
    // picture.
    void drawItem(ShownItem& item) {
        const std::string& type = item.type();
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

    // The item's points in the picture's coordinates, moved by `shift` in both directions.
    std::vector<double> coords(ShownItem& item, double shift) {
        std::vector<double> points = item.coords();
        // Even places hold x and odd places y. With left -200 and top -150, the canvas point
        // (-190, -150) and a shift of 0.5 become (10.5, 0.5).
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i] = points[i] - (i % 2 == 0 ? area_.left : area_.top) + shift;
        }
        return points;
    }

    // The stroke part that lines, polygons, boxes and arcs share. The fill stays empty, which is
    // written as "none" unless the caller sets it. An empty stroke colour means no outline, and
    // the writer then ignores the width and the dashes.
    SvgPaint outlinePaint(ShownItem& item) {
        SvgPaint paint;
        paint.stroke = item.strokeColour();
        paint.strokeWidth = item.outlineWidth();
        paint.dashes = item.dashes();
        return paint;
    }

    void drawLine(ShownItem& item) {
        // A line has nothing but its stroke, so without a colour it is dropped. Its fill must stay
        // empty, or SVG would fill the space between the bends.
        SvgPaint paint = outlinePaint(item);
        if (paint.stroke.empty()) {
            return;
        }
        paint.linecap = svgCap(item.text("-capstyle"));
        paint.linejoin = svgJoin(item.text("-joinstyle"));
        svg_.polyline(coords(item, centre), paint);
    }

    void drawPolygon(ShownItem& item) {
        // Fill and outline go into one element. The item is left out only when both are empty, so
        // an unfilled polygon with an outline still appears.
        SvgPaint paint = outlinePaint(item);
        paint.fill = item.fillColour();
        paint.linejoin = svgJoin(item.text("-joinstyle"));
        paint.evenOdd = true;  // the window system's rule for outlines that cross themselves
        if (!paint.fill.empty() || !paint.stroke.empty()) {
            svg_.polygon(coords(item, centre), paint);
        }
    }

    // The corners of an oval's, a rectangle's or an arc's box in whole pixels, as Tk draws it:
    // a box that rounds to no width or height keeps one pixel.
    std::vector<long long> pixelBox(ShownItem& item) {
        // No half-pixel shift here: the corners have to be rounded first, and the callers add the
        // shift where they need it.
        std::vector<double> box = coords(item, 0);
        if (box.size() != 4) {
            return {};
        }
        // Sorting makes the first pair the top-left corner, whichever way round the item gives its
        // corners.
        std::vector<long long> pixels{
            toPixel(std::min(box[0], box[2])), toPixel(std::min(box[1], box[3])),
            toPixel(std::max(box[0], box[2])), toPixel(std::max(box[1], box[3]))};
        // A box from 10.2 to 10.4 rounds to 10 and 10, and its right edge becomes 11. Widths and
        // heights taken from this box are therefore at least 1.
        pixels[2] = std::max(pixels[2], pixels[0] + 1);
        pixels[3] = std::max(pixels[3], pixels[1] + 1);
        return pixels;
    }

    // Draws an oval as one ellipse, but a rectangle as up to two elements, because its fill and
    // its outline lie half a pixel apart.
    void drawBox(ShownItem& item, bool oval) {
        const std::vector<long long> box = pixelBox(item);
        if (box.empty()) {
            return;
        }
        const double width = static_cast<double>(box[2] - box[0]);
        const double height = static_cast<double>(box[3] - box[1]);
        SvgPaint fill;
        fill.fill = item.fillColour();
        SvgPaint outline = outlinePaint(item);
        if (oval) {
            outline.fill = fill.fill;
            if (!outline.fill.empty() || !outline.stroke.empty()) {
                // A box from 10 to 20 has the width 10, so the centre lies at 10 + 5 + 0.5 = 15.5
                // and the radius is 5.
                svg_.ellipse(box[0] + width / 2 + centre, box[1] + height / 2 + centre, width / 2,
                             height / 2, outline);
            }
            return;
        }
        // A rectangle's inside is filled pixel for pixel; its outline is drawn like a line.
        if (!fill.fill.empty()) {
            // For a box from 10 to 20 the fill covers the pixels 10 to 19, while the outline below
            // runs along 10.5 and 20.5.
            svg_.rectangle(box[0], box[1], width, height, fill);
        }
        if (!outline.stroke.empty()) {
            svg_.rectangle(box[0] + centre, box[1] + centre, width, height, outline);
        }
    }

    // Writes the arc as path data: a start point, for a pie slice the line from the centre, the
    // elliptical arc, and a closing line unless the style is "arc".
    void drawArc(ShownItem& item) {
        const std::vector<long long> box = pixelBox(item);
        if (box.empty()) {
            return;
        }
        const std::string_view style = item.text("-style");
        SvgPaint paint = outlinePaint(item);
        paint.fill = item.fillColour();
        if (paint.fill.empty() && paint.stroke.empty()) {
            return;
        }
        const double rx = static_cast<double>(box[2] - box[0]) / 2;
        const double ry = static_cast<double>(box[3] - box[1]) / 2;
        const double cx = box[0] + rx + centre;
        const double cy = box[1] + ry + centre;
        const double start = item.number("-start");
        const double extent = item.number("-extent");
        // A full turn would end where it starts, and an SVG arc between two equal points draws
        // nothing, so an ellipse takes its place.
        if (std::abs(extent) >= 360) {
            svg_.ellipse(cx, cy, rx, ry, paint);
            return;
        }
        // Gives the point at an angle on the ellipse as "x y" text. The sine is subtracted because
        // y grows downwards: 90 degrees gives cy - ry, the top.
        auto point = [&](double degrees) {
            const double radians = degrees * std::numbers::pi / 180;
            std::string text;
            appendNumber(text, cx + rx * std::cos(radians));
            text += ' ';
            appendNumber(text, cy - ry * std::sin(radians));
            return text;
        };
        std::string data;
        // A pie slice starts at the centre, so the closing "Z" draws its second straight edge. The
        // other styles start on the curve, where "Z" draws the chord.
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
        // The first number is the ellipse's own rotation, which is 0. The second asks for the
        // longer way round. An extent of 270 gives "0 1" and then 0 for the direction, an extent
        // of -90 gives "0 0" and then 1.
        data += std::abs(extent) > 180 ? " 0 1 " : " 0 0 ";
        data += extent > 0 ? "0 " : "1 ";  // counter-clockwise on the screen
        data += point(start + extent);
        if (style != "arc") {
            data += " Z";
        }
        svg_.path(data, paint);
    }

    // Lays the text out unturned, finds where the anchored box's top-left corner lands after
    // turning, and then places each chunk from that corner.
    void drawText(ShownItem& item) {
        const std::string colourText = item.fillColour();
        if (colourText.empty()) {
            return;  // Tk draws no text without a colour
        }
        const FontFacts& facts = walk_.font(tk::Obj::text(item.text("-font")));
        // The layout breaks the text into chunks with their line number and x offset. Its width
        // and line count give the box that the anchor refers to.
        const TextLayout layout =
            layoutText(item.text("-text"), static_cast<int>(item.number("-width")),
                       justifyOf(item.text("-justify")), facts.tabWidth, walk_.measurer(facts));
        const std::vector<double> at = coords(item, 0);
        if (at.size() != 2) {
            return;
        }
        const int height = layout.lines * facts.linespace;
        const auto [dx, dy] = anchorOffset(item.text("-anchor"), layout.width, height);
        const double angle = item.number("-angle");
        const double radians = angle * std::numbers::pi / 180;
        const double c = std::cos(radians), s = std::sin(radians);
        // The anchor offset is turned counter-clockwise with the text before rounding. At 90
        // degrees an offset of (-10, -4) becomes (-4, 10).
        const double left = static_cast<double>(toPixel(at[0] + dx * c + dy * s));
        const double top = static_cast<double>(toPixel(at[1] + dy * c - dx * s));
        for (const TextChunk& chunk : layout.chunks) {
            // SVG places text by its baseline, so the ascent is added to the top of the chunk's
            // line.
            const double baseline = chunk.line * facts.linespace + facts.ascent;
            if (angle == 0) {
                svg_.text(left + chunk.x, top + baseline, chunk.text, facts.look, colourText);
            } else {
                // Each chunk's start is turned about the box corner, and the chunk is then turned
                // about that start. At 90 degrees a chunk with x 0 and baseline 12 starts at (left
                // + 12, top).
                const double x = left + c * chunk.x + s * baseline;
                const double y = top - s * chunk.x + c * baseline;
                svg_.text(x, y, chunk.text, facts.look, colourText, SvgTurn{angle, x, y});
            }
        }
    }

    // Places an image by its anchored corner. Its pixels go into the document the first time its
    // name comes up.
    void drawImage(ShownItem& item) {
        std::string_view name = item.pick("-image");
        if (name.empty()) {
            return;
        }
        const ImageFacts& image = walk_.image(name);
        const std::vector<double> at = coords(item, 0);
        if (image.width <= 0 || image.height <= 0 || at.size() != 2 || !image.photo) {
            return;  // a bitmap image: only photo images hand out their pixels
        }
        // Items with the same image name share one stored copy, so the PNG data is embedded once
        // however often the image is shown.
        auto stored = images_.find(std::string(name));
        if (stored == images_.end()) {
            stored = images_
                         .emplace(std::string(name),
                                  svg_.defineImage(image.width, image.height, image.png))
                         .first;
        }
        const auto [dx, dy] = anchorOffset(item.text("-anchor"), image.width, image.height);
        // Rounding is done in canvas coordinates because its direction depends on the sign. With
        // left -200, canvas x -2.5 rounds to -3 and lands at 197, whereas rounding the picture's
        // 197.5 would give 198.
        svg_.showImage(stored->second,
                       static_cast<double>(toPixel(at[0] + area_.left) + dx) - area_.left,
                       static_cast<double>(toPixel(at[1] + area_.top) + dy) - area_.top);
    }

    // A push button as it looks: its highlight ring, its face and its label. Other windows show
    // their background.
    void drawWindow(ShownItem& item) {
        const std::string_view path = item.text("-window");
        if (path.empty()) {
            return;
        }
        tk::App& app = walk_.app();
        const tk::Obj window = tk::Obj::text(path);
        // The canvas gives the box in its own coordinates, already anchored, so only the area's
        // corner is taken off. A result without four numbers means there is nothing to draw.
        std::vector<tk::Obj> box = walk_.pool().canvas({"bbox", item.id()}).elements();
        if (box.size() != 4) {
            return;
        }
        const double x = box[0].toDouble() - area_.left, y = box[1].toDouble() - area_.top;
        const int width = static_cast<int>(box[2].toInt() - box[0].toInt());
        const int height = static_cast<int>(box[3].toInt() - box[1].toInt());
        auto option = [&](const char* name) { return app.call({window, "cget", name}); };
        try {
            SvgPaint face;
            if (app.call({"winfo", "class", window}).view() != "Button") {
                face.fill = walk_.colour(option("-background").view());
                svg_.rectangle(x, y, width, height, face);
                return;
            }
            // The state decides both the face colour and the label colour below. The ring is
            // painted over the full box first, and the face then covers all but its border.
            const std::string state = option("-state").str();
            const int ring = walk_.widgetPixels(window, "-highlightthickness");
            SvgPaint highlight;
            highlight.fill = walk_.colour(option("-highlightbackground").view());
            svg_.rectangle(x, y, width, height, highlight);
            face.fill = walk_.colour(
                option(state == "active" ? "-activebackground" : "-background").view());
            // The ring takes its width from both sides: a box 60 wide with a ring of 2 leaves a
            // face of 56, starting 2 further in.
            svg_.rectangle(x + ring, y + ring, width - 2 * ring, height - 2 * ring, face);
            const std::string label =
                walk_.colour(option(state == "active"     ? "-activeforeground"
                                    : state == "disabled" ? "-disabledforeground"
                                                          : "-foreground")
                                 .view());
            const FontFacts& facts = walk_.font(option("-font"));
            const int wrap = walk_.widgetPixels(window, "-wraplength");
            const TextLayout layout =
                layoutText(option("-text").view(), wrap, justifyOf(option("-justify").view()),
                           facts.tabWidth, walk_.measurer(facts));
            // The label block is centred as a whole with integer halves: 31 pixels of text in a
            // width of 60 start 14 from the left.
            const double left = x + (width - layout.width) / 2;
            const double top = y + (height - layout.lines * facts.linespace) / 2;
            for (const TextChunk& chunk : layout.chunks) {
                // An empty label colour would put an empty fill into the element, so black is
                // written instead.
                svg_.text(left + chunk.x, top + chunk.line * facts.linespace + facts.ascent,
                          chunk.text, facts.look, label.empty() ? "#000000" : label);
            }
        } catch (const TkError&) {
            // A window without these options keeps only what was drawn of it.
        }
    }

    CanvasWalk walk_;
    // Kept by reference, so the area must outlive this object.
    const ShownArea& area_;
    SvgPicture svg_;
    std::map<std::string, int> images_;  // the picture's number of each image it holds
};

}  // namespace

// The picture object lives for this one expression, and the finished document is returned by
// value.
std::string svgPicture(Pool& pool, const ShownArea& area) {
    return CanvasPicture(pool, area).make();
}

}  // namespace zib::detail
