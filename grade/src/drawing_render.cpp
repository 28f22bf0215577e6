#include "drawing_render.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "zib/pool.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib::grade {

namespace {

class Canvas {
  public:
    explicit Canvas(Pool& pool)
        : pool_(pool), dx_(0.5 * pool.getwidth()), dy_(0.5 * pool.getheight()) {}

    // Pool coordinates (origin in the middle, y up) to the canvas's.
    double x(double poolX) const { return dx_ + poolX; }
    double y(double poolY) const { return dy_ - poolY; }

    tk::Obj coords(const std::vector<Point>& points) const {
        std::vector<double> flat;
        for (const Point& p : points) {
            flat.push_back(x(p.x));
            flat.push_back(y(p.y));
        }
        return tk::Obj::reals(flat);
    }

    long long make(std::initializer_list<tk::Word> words) { return pool_.canvas(words).toInt(); }

    // The box an item covers, in the drawing's area.
    PixelBox box(long long item) {
        const std::vector<tk::Obj> corners = pool_.canvas({"bbox", item}).elements();
        if (corners.size() != 4) {
            return {};
        }
        return areaBox(
            static_cast<double>(corners[0].toInt()), static_cast<double>(corners[1].toInt()),
            static_cast<double>(corners[2].toInt()), static_cast<double>(corners[3].toInt()));
    }

    // A box of `width` x `height` placed at a pool point by a Tk anchor ("nw", "center", ...).
    PixelBox anchored(Point at, const std::string& anchor, int width, int height) const {
        double left = x(at.x) - width / 2.0, top = y(at.y) - height / 2.0;
        if (anchor == "center") {
            return areaBox(left, top, left + width, top + height);
        }
        if (anchor.find('w') != std::string::npos) {
            left = x(at.x);
        } else if (anchor.find('e') != std::string::npos) {
            left = x(at.x) - width;
        }
        if (anchor.find('n') != std::string::npos) {
            top = y(at.y);
        } else if (anchor.find('s') != std::string::npos) {
            top = y(at.y) - height;
        }
        return areaBox(left, top, left + width, top + height);
    }

    Pool& pool() { return pool_; }

  private:
    // Canvas coordinates to pixels of the area, a pixel of margin around for rounding.
    PixelBox areaBox(double left, double top, double right, double bottom) const {
        auto pixel = [](double value) { return static_cast<int>(std::clamp(value, -1e6, 1e6)); };
        return {pixel(std::floor(left)) - 1, pixel(std::floor(top)) - 1,
                pixel(std::ceil(right)) + 1, pixel(std::ceil(bottom)) + 1};
    }

    Pool& pool_;
    double dx_, dy_;
};

// A font as Tk describes one in a list: family, size, and the style's words.
tk::Obj fontOf(const TextFont& font) {
    std::vector<tk::Obj> words = {tk::Obj::text(font.family), tk::Obj::integer(font.size)};
    if (font.style.find("bold") != std::string::npos) {
        words.push_back(tk::Obj::literal("bold"));
    }
    if (font.style.find("italic") != std::string::npos) {
        words.push_back(tk::Obj::literal("italic"));
    }
    return tk::Obj::list(words);
}

std::vector<Point> boxCorners(const Item& item) {
    return {{item.centre.x - item.rx, item.centre.y + item.ry},
            {item.centre.x + item.rx, item.centre.y - item.ry}};
}

void drawItem(Canvas& canvas, const Item& item, RenderedDrawing& rendered, int& buttons) {
    const std::string& kind = item.kind;
    if (kind == "line") {
        canvas.make({"create", "line", canvas.coords(item.points), "-fill", item.colour, "-width",
                     item.width, "-capstyle", "round"});
    } else if (kind == "polygon") {
        canvas.make({"create", "polygon", canvas.coords(item.points), "-outline", item.outline,
                     "-fill", item.fill, "-width", item.width});
    } else if (kind == "rectangle") {
        const std::vector<Point> corners = {item.points.at(0), item.points.at(2)};
        canvas.make({"create", "rectangle", canvas.coords(corners), "-outline", item.outline,
                     "-fill", item.fill, "-width", item.width});
    } else if (kind == "circle" || kind == "oval") {
        canvas.make({"create", "oval", canvas.coords(boxCorners(item)), "-outline", item.outline,
                     "-fill", item.fill, "-width", item.width});
    } else if (kind == "dot") {
        canvas.make({"create", "oval", canvas.coords(boxCorners(item)), "-outline", item.colour,
                     "-fill", item.colour});
    } else if (kind == "arc") {
        canvas.make({"create", "arc", canvas.coords(boxCorners(item)), "-start", item.start,
                     "-extent", item.extent, "-style", item.style.empty() ? "pieslice" : item.style,
                     "-outline", item.outline, "-fill", item.fill, "-width", item.width});
    } else if (kind == "text") {
        canvas.make({"create", "text", canvas.x(item.point.x), canvas.y(item.point.y), "-anchor",
                     item.anchor, "-text", item.text, "-fill", item.colour, "-font",
                     fontOf(item.font), "-width",
                     item.wrap > 0 && item.wrap < 1e6 ? item.wrap : 0.0});
    } else if (kind == "image") {
        rendered.unknown.push_back(
            canvas.anchored(item.point, item.anchor, item.imageWidth, item.imageHeight));
    } else if (kind == "button") {
        Pool& pool = canvas.pool();
        const std::string path = pool.path() + ".button" + std::to_string(++buttons);
        pool.app()->call({"button", path, "-text", item.text, "-font", fontOf(item.font), "-fg",
                          item.colour, "-bg", item.fill});
        const long long window =
            canvas.make({"create", "window", canvas.x(item.point.x), canvas.y(item.point.y),
                         "-anchor", item.anchor, "-window", path});
        pool.getwidth();  // the button takes its size once it is laid out
        rendered.unknown.push_back(canvas.box(window));
    }
    // Another window (a widget of the program's own) says nothing of its size: not drawn.
}

void drawAgent(Canvas& canvas, const Agent& agent, RenderedDrawing& rendered) {
    if (!agent.pixels.empty()) {
        rendered.unknown.push_back(
            canvas.anchored(agent.position, "center", agent.imageWidth, agent.imageHeight));
        return;
    }
    canvas.make({"create", "polygon", canvas.coords(agent.points), "-outline", agent.outline,
                 "-fill", agent.fill, "-width", agent.width});
}

}  // namespace

RenderedDrawing renderDrawing(const Drawing& drawing) {
    RenderedDrawing rendered;
    try {
        Pool pool({.width = drawing.width,
                   .height = drawing.height,
                   .title = "zib-grade: the drawing data",
                   .bgcolor = drawing.background.empty() ? "white" : drawing.background,
                   .resizable = false});
        Canvas canvas(pool);
        int buttons = 0;
        for (const Item& item : drawing.items) {
            drawItem(canvas, item, rendered, buttons);
        }
        for (const Agent& agent : drawing.agents) {
            drawAgent(canvas, agent, rendered);
        }
        const int width = pool.getwidth();  // lets the toolkit draw it all
        const int height = pool.getheight();
        tk::App& app = *pool.app();
        app.call({"update"});
        const std::string window = app.call({"winfo", "id", pool.path()}).str();
        std::string why;
        const std::optional<Pixels> shown = readWindow(std::getenv("DISPLAY"), window, why);
        if (!shown) {
            throw std::runtime_error("the drawing data could not be drawn: " + why);
        }
        const int insetX = (shown->width - drawing.width) / 2;
        const int insetY = (shown->height - drawing.height) / 2;
        if (width != drawing.width || height != drawing.height || insetX < 0 || insetY < 0) {
            throw std::runtime_error("the drawing data could not be drawn at its size");
        }
        rendered.area = shown->part(insetX, insetY, drawing.width, drawing.height);
    } catch (const TkError& error) {
        throw std::runtime_error(std::string("the drawing data could not be drawn: ") +
                                 error.what());
    } catch (const ZibError& error) {
        throw std::runtime_error(std::string("the drawing data could not be drawn: ") +
                                 error.what());
    }
    return rendered;
}

}  // namespace zib::grade
