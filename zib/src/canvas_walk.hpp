#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "saved_picture.hpp"
#include "svg_writer.hpp"
#include "zib/pool.hpp"

// What the pool shows, item by item, as the saved forms that are built from the drawing (the
// vector picture and the drawing as data) read it: one walk, so that both forms always agree
// on which items show and in which colours.
namespace zib::detail {

// What the screen shows of a font: the family it found, its size, its lines.
struct FontFacts {
    SvgFont look;  // the family, the size in pixels and the style as drawn
    int size = 0;  // as Tk counts it: points when positive, pixels when negative
    int ascent = 0;
    int linespace = 1;
    int tabWidth = 1;
    tk::Obj name;
};

// A photo image as shown: its size and, asked for once, its pixels as PNG bytes.
struct ImageFacts {
    int width = 0;
    int height = 0;
    bool photo = false;  // only photo images hand out their pixels
    std::string png;
};

class CanvasWalk;

// One canvas item that shows: its Tk type and its options as they are drawn.
class ShownItem {
  public:
    const tk::Obj& id() const { return id_; }
    const std::string& type() const { return type_; }
    // The option as the item holds it, each asked of the canvas once.
    std::string_view text(const char* name);
    double number(const char* name);
    // The option, or its -disabled variant where the item is disabled and has one.
    std::string_view pick(const char* name);
    // The width of its outline as the window system draws it: whole pixels, one at least.
    double outlineWidth();
    // Its dash pattern in pixels; empty for a solid line.
    std::vector<double> dashes();
    // "#rrggbb" of its lines and outline, and of its inside (a text's letters); empty for none.
    std::string strokeColour();
    std::string fillColour();
    // Its canvas coordinates, as pairs x, y.
    std::vector<double> coords();

  private:
    friend class CanvasWalk;
    const tk::Obj& value(const char* name);
    ShownItem(CanvasWalk& walk, const tk::Obj& id, std::string type)
        : walk_(walk), id_(id), type_(std::move(type)) {}

    CanvasWalk& walk_;
    const tk::Obj& id_;
    std::string type_;
    bool disabled_ = false;
    std::vector<std::pair<std::string, tk::Obj>> known_;
};

class CanvasWalk {
  public:
    CanvasWalk(Pool& pool, const ShownArea& area) : pool_(pool), app_(*pool.app()), area_(area) {}

    // Hands over each item that shows in the area, in stacking order, the lowest first. Hidden
    // items and those wholly outside the area are left out.
    void forEachShown(const std::function<void(ShownItem&)>& visit);

    // A colour of Tk as "#rrggbb"; empty for no colour.
    std::string colour(std::string_view tkColour);
    // The canvas's background as "#rrggbb".
    std::string background();
    const FontFacts& font(const tk::Obj& name);
    // Measures a piece of text in the font, in pixels.
    std::function<int(std::string_view)> measurer(const FontFacts& facts);
    // The Tk image of that name; a width of 0 for one that shows nothing.
    const ImageFacts& image(std::string_view name);
    // A distance option of a widget in pixels.
    int widgetPixels(const tk::Obj& window, const char* option);

    Pool& pool() { return pool_; }
    tk::App& app() { return app_; }
    const ShownArea& area() const { return area_; }

  private:
    // Pixels for each point of a font size.
    double scaling();

    Pool& pool_;
    tk::App& app_;
    const ShownArea& area_;
    std::string canvasState_;
    std::map<std::string, std::string> colours_;
    std::map<std::string, FontFacts> fonts_;
    std::map<std::string, ImageFacts> images_;
    double scaling_ = 0;
};

}  // namespace zib::detail
