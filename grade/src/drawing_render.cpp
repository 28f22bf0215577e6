#include "drawing_render.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib::grade {

namespace {

// Stand-ins for images are drawn in these two colours in turn.
constexpr const char* standInTag = "unknown";
constexpr const char* standInColours[2] = {"#000000", "#ffffff"};

// A box in canvas coordinates.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class Canvas {
  public:
    explicit Canvas(Pool& pool)
        : pool_(pool), dx_(0.5 * pool.getwidth()), dy_(0.5 * pool.getheight()) {
        // Where the drawing's area begins: the canvas's point at the inner edge of its border.
        const double inset = distance("-highlightthickness") + distance("-borderwidth");
        left_ = pool.canvas({"canvasx", inset}).toDouble();
        top_ = pool.canvas({"canvasy", inset}).toDouble();
    }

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

    // A stand-in for an image: its box, placed at a pool point by a Tk anchor ("nw",
    // "center", ...), with a pixel more all round for the toolkit's rounding of the place.
    void standIn(Point at, const std::string& anchor, int width, int height) {
        const Box box = anchored(at, anchor, width, height);
        make({"create", "rectangle", std::floor(box.left) - 1, std::floor(box.top) - 1,
              std::ceil(box.right) + 1, std::ceil(box.bottom) + 1, "-fill", standInColours[0],
              "-outline", "", "-width", 0, "-tags", standInTag});
        ++standIns_;
    }

    bool hasStandIns() const { return standIns_ > 0; }

    void recolourStandIns() {
        pool_.canvas({"itemconfigure", standInTag, "-fill", standInColours[1]});
    }

    // Marks an item's box as unknown in `unknown`, a mask of the area `width` pixels wide.
    void markUnknown(long long item, std::vector<bool>& unknown, int width) {
        const std::vector<tk::Obj> corners = pool_.canvas({"bbox", item}).elements();
        if (corners.size() != 4 || width <= 0) {
            return;
        }
        const int height = static_cast<int>(unknown.size()) / width;
        auto clamped = [&](const tk::Obj& value, double origin, int size) {
            return static_cast<int>(std::clamp(value.toDouble() - origin, 0.0, double(size)));
        };
        const int left = clamped(corners[0], left_, width);
        const int right = clamped(corners[2], left_, width);
        const int top = clamped(corners[1], top_, height);
        const int bottom = clamped(corners[3], top_, height);
        for (int row = top; row < bottom; ++row) {
            for (int column = left; column < right; ++column) {
                unknown[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(column)] = true;
            }
        }
    }

    Pool& pool() { return pool_; }

  private:
    double distance(const char* option) {
        return pool_.app()
            ->call({"winfo", "pixels", pool_.path(), pool_.canvas({"cget", option})})
            .toDouble();
    }

    Box anchored(Point at, const std::string& anchor, int width, int height) const {
        double left = x(at.x) - width / 2.0, top = y(at.y) - height / 2.0;
        if (anchor != "center") {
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
        }
        return {left, top, left + width, top + height};
    }

    Pool& pool_;
    double dx_, dy_;
    double left_ = 0, top_ = 0;
    int standIns_ = 0;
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

// Draws one item; a push button's window comes back, to be marked once it is laid out.
std::optional<long long> drawItem(Canvas& canvas, const Item& item, int& buttons) {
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
        const double wrap = item.wrap > 0 && item.wrap < 1e6 ? item.wrap : 0.0;
        canvas.make({"create", "text", canvas.x(item.point.x), canvas.y(item.point.y), "-anchor",
                     item.anchor, "-text", item.text, "-fill", item.colour, "-font",
                     fontOf(item.font), "-width", wrap});
    } else if (kind == "image") {
        canvas.standIn(item.point, item.anchor, item.imageWidth, item.imageHeight);
    } else if (kind == "button") {
        Pool& pool = canvas.pool();
        const std::string path = pool.path() + ".button" + std::to_string(++buttons);
        pool.app()->call({"button", path, "-text", item.text, "-font", fontOf(item.font), "-fg",
                          item.colour, "-bg", item.fill});
        return canvas.make({"create", "window", canvas.x(item.point.x), canvas.y(item.point.y),
                            "-anchor", item.anchor, "-window", path});
    }
    // Another window (a widget of the program's own) says nothing of its size: not drawn.
    return std::nullopt;
}

void drawAgent(Canvas& canvas, const Agent& agent) {
    if (!agent.pixels.empty()) {
        canvas.standIn(agent.position, "center", agent.imageWidth, agent.imageHeight);
        return;
    }
    canvas.make({"create", "polygon", canvas.coords(agent.points), "-outline", agent.outline,
                 "-fill", agent.fill, "-width", agent.width});
}

// The drawing's area as the pool's window shows it now, everything drawn.
Pixels shownArea(Pool& pool, const Drawing& drawing) {
    const int width = pool.getwidth();  // lets the toolkit draw it all
    const int height = pool.getheight();
    tk::App& app = *pool.app();
    app.call({"update"});
    const std::string window = app.call({"winfo", "id", pool.path()}).str();
    const char* display = std::getenv("DISPLAY");
    std::string why;
    const std::optional<Pixels> shown = readWindow(display ? display : "", window, why);
    if (!shown) {
        throw std::runtime_error("the drawing data could not be drawn: " + why);
    }
    const int insetX = (shown->width - drawing.width) / 2;
    const int insetY = (shown->height - drawing.height) / 2;
    if (width != drawing.width || height != drawing.height || insetX < 0 || insetY < 0) {
        throw std::runtime_error("the drawing data could not be drawn at its size");
    }
    return shown->part(insetX, insetY, drawing.width, drawing.height);
}

}  // namespace

RenderingToolkit::RenderingToolkit() noexcept {
    try {
        app_ = tk::App::current();
        // Hidden before it is ever shown: each drawing gets a window of its own.
        app_->call({"wm", "withdraw", "."});
        // Tk works out how a photo image's colours go to the screen when the first one is shown,
        // and again whenever none is left (a pool's background is one): a canvas that nobody
        // sees holds one for as long as the toolkit lives.
        const std::string canvas = ".colours";
        app_->call({"canvas", canvas});
        const tk::Obj image = app_->call({"image", "create", "photo"});
        app_->call({canvas, "create", "image", 0, 0, "-image", image});
    } catch (const std::exception&) {
        app_.reset();
    }
}

RenderingToolkit::~RenderingToolkit() = default;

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
        std::vector<long long> buttonWindows;
        for (const Item& item : drawing.items) {
            if (const std::optional<long long> window = drawItem(canvas, item, buttons)) {
                buttonWindows.push_back(*window);
            }
        }
        for (const Agent& agent : drawing.agents) {
            drawAgent(canvas, agent);
        }
        rendered.area = shownArea(pool, drawing);
        rendered.unknown.resize(rendered.area.rgb.size());
        // Without a stand-in the second colour would change nothing: no second reading.
        if (canvas.hasStandIns()) {
            canvas.recolourStandIns();
            const Pixels other = shownArea(pool, drawing);
            for (std::size_t i = 0; i < rendered.unknown.size(); ++i) {
                rendered.unknown[i] = rendered.area.rgb[i] != other.rgb[i];
            }
        }
        for (long long window : buttonWindows) {
            canvas.markUnknown(window, rendered.unknown, drawing.width);
        }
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
