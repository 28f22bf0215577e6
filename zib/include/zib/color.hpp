#pragma once

#include <array>
#include <concepts>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace zib {

class Pool;
namespace tk {
class App;
}

// One component of a colour triple, kept as the caller gave it: a whole number is used
// unchanged (1 means 1), a fraction is a share of full intensity (1.0 means 255).
class ColorComponent {
  public:
    template <std::integral T>
    requires(!std::same_as<T, bool>) ColorComponent(T whole)
        : value_(static_cast<long long>(whole)) {}
    template <std::floating_point T>
    ColorComponent(T fraction) : value_(static_cast<double>(fraction)) {}

    bool isWhole() const { return std::holds_alternative<long long>(value_); }
    // The 0..255 value the component stands for (not range-checked: Tk judges the result).
    long long level() const;
    // The component as written: "1", "0.5", "1.0".
    std::string str() const;

    bool operator==(const ColorComponent&) const = default;

  private:
    std::variant<long long, double> value_;
};

// A colour argument in the caller's own form: a Tk colour text ("red", "#F00"), or a triple of
// components. The empty text means no colour. It prints and compares as given.
class ColorValue {
  public:
    ColorValue() = default;
    ColorValue(const char* text) : form_(std::string(text)) {}
    ColorValue(std::string text) : form_(std::move(text)) {}
    ColorValue(ColorComponent r, ColorComponent g, ColorComponent b)
        : form_(std::array<ColorComponent, 3>{r, g, b}) {}

    bool isText() const { return std::holds_alternative<std::string>(form_); }
    const std::string& text() const { return std::get<std::string>(form_); }
    const std::array<ColorComponent, 3>& triple() const {
        return std::get<std::array<ColorComponent, 3>>(form_);
    }
    // No colour: the empty text, or text of white space only.
    bool empty() const;
    // The caller's form: "red" for a text, "(1.0, 0.5, 0)" for a triple.
    std::string str() const;

    bool operator==(const ColorValue&) const = default;

  private:
    std::variant<std::string, std::array<ColorComponent, 3>> form_;
};

std::ostream& operator<<(std::ostream& out, const ColorComponent& component);
std::ostream& operator<<(std::ostream& out, const ColorValue& color);

using RGB = std::array<int, 3>;
using RGBrel = std::array<double, 3>;

// Colour conversion through the toolkit of the pool created last. Static only.
class Color {
  public:
    Color() = delete;

    // Makes `pool` the one that colours resolve through. (`register` is a C++ keyword.)
    static void register_(const Pool& pool);

    static bool isvalid(const ColorValue& color);
    static bool isvalid(ColorComponent r, ColorComponent g, ColorComponent b);
    // Fail with ZibError "%s is no valid color".
    static RGB toRGB(const ColorValue& color);
    static RGB toRGB(ColorComponent r, ColorComponent g, ColorComponent b);
    static RGBrel toRGBrel(const ColorValue& color);
    static RGBrel toRGBrel(ColorComponent r, ColorComponent g, ColorComponent b);
    // "#rrggbb"; a blank text gives "" without resolving, even before any pool exists.
    static std::string toRGBstr(const ColorValue& color);
    static std::string toRGBstr(ColorComponent r, ColorComponent g, ColorComponent b);

    // The resolver behind all of the above: the 0..255 triple, or nothing when invalid.
    static std::optional<RGB> _toRGB(const ColorValue& color);
    // Three components as one colour value for the setters that take them; refused like
    // toRGB(r, g, b), whose message shows them as three.
    static ColorValue _checked(ColorComponent r, ColorComponent g, ColorComponent b);
};

}  // namespace zib
