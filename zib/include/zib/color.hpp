#pragma once

#include <array>
#include <concepts>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

namespace zib {

class Pool;
namespace tk {
class App;
}

/// One component of a colour triple, kept as the caller gave it: a whole number is used
/// unchanged (1 means 1), a fraction is a share of full intensity (1.0 means 255, 0.5 means 128:
/// halves round away from zero).
/// @ingroup drawing
class ColorComponent {
  public:
    /// A whole number, used unchanged: 0 to 255 make a colour.
    template <std::integral T>
    requires(!std::same_as<T, bool>) ColorComponent(T whole)
        : value_(static_cast<long long>(whole)) {}
    /// A fraction of full intensity: 0.0 to 1.0 make a colour.
    template <std::floating_point T>
    ColorComponent(T fraction) : value_(static_cast<double>(fraction)) {}

    /// Whether the component was given as a whole number.
    bool isWhole() const { return std::holds_alternative<long long>(value_); }
    /// The 0..255 value the component stands for (not range-checked: Tk judges the result).
    long long level() const;
    /// The component as written: "1", "0.5", "1.0".
    std::string str() const;

    /// Equal when given in the same form with the same value: 1 and 1.0 differ.
    bool operator==(const ColorComponent&) const = default;

  private:
    std::variant<long long, double> value_;
};

/// A colour argument in the caller's own form: a Tk colour text ("red", "#F00"), or a triple of
/// components. The empty text means no colour. It prints and compares as given; which texts
/// are colours is decided by Tk when the colour is used.
///
///     turtle.setcolor("red");  turtle.setfillcolor({1.0, 0.5, 0});  // orange
/// @ingroup drawing
class ColorValue {
  public:
    /// No colour (the empty text).
    ColorValue() = default;
    /// A Tk colour name or "#rgb"/"#rrggbb" text; "" means no colour.
    ColorValue(const char* text) : form_(std::string(text)) {}
    /// The same, from a std::string.
    ColorValue(std::string text) : form_(std::move(text)) {}
    /// A triple of red, green and blue, each a whole number (0..255) or a fraction (0.0..1.0).
    ColorValue(ColorComponent r, ColorComponent g, ColorComponent b)
        : form_(std::array<ColorComponent, 3>{r, g, b}) {}

    /// Whether the colour was given as a text.
    bool isText() const { return std::holds_alternative<std::string>(form_); }
    /// The text as given; only for a colour that isText().
    const std::string& text() const { return std::get<std::string>(form_); }
    /// The three components as given; only for a colour that is not isText().
    const std::array<ColorComponent, 3>& triple() const {
        return std::get<std::array<ColorComponent, 3>>(form_);
    }
    /// No colour: the empty text, or text of white space only.
    bool empty() const;
    /// The caller's form: "red" for a text, "(1.0, 0.5, 0)" for a triple.
    std::string str() const;

    /// Equal when given in the same form: "red" and "#ff0000" differ.
    bool operator==(const ColorValue&) const = default;

  private:
    std::variant<std::string, std::array<ColorComponent, 3>> form_;
};

/// Writes the component as written: "1", "0.5".
/// @ingroup drawing
std::ostream& operator<<(std::ostream& out, const ColorComponent& component);
/// Writes the colour in the caller's form: "red", "(1.0, 0.5, 0)".
/// @ingroup drawing
std::ostream& operator<<(std::ostream& out, const ColorValue& color);

/// A resolved colour: red, green and blue, each 0 to 255.
/// @ingroup drawing
using RGB = std::array<int, 3>;
/// A resolved colour as fractions of full intensity, each 0.0 to 1.0.
/// @ingroup drawing
using RGBrel = std::array<double, 3>;

/// Colour conversion through the toolkit of the pool created last; static only. Before any pool
/// exists, and once that pool is closed, no colour resolves.
///
/// Refusals throw ZibError "%s is no valid color", where %s shows the arguments: a text in
/// single quotes ("'reed' is no valid color"), a triple in parentheses ("(300, 0, 0) is no valid
/// color"), three components separated by commas ("300, 0, 0 is no valid color").
///
///     zib::Color::toRGBstr({1.0, 0.5, 0})   // "#ff8000"
/// @ingroup drawing
class Color {
  public:
    /// Never made: every operation is static.
    Color() = delete;

    /// Makes `pool` the one that colours resolve through; every Pool does this when it is made.
    /// (`register` is a C++ keyword.)
    static void register_(const Pool& pool);

    /// Whether the colour resolves; never throws.
    static bool isvalid(const ColorValue& color);
    /// @copydoc isvalid(const ColorValue&)
    static bool isvalid(ColorComponent r, ColorComponent g, ColorComponent b);
    /// The colour as 0..255 components: toRGB("red") is {255, 0, 0}. Refuses what does not
    /// resolve with ZibError "%s is no valid color", the empty text included.
    static RGB toRGB(const ColorValue& color);
    /// @copydoc toRGB(const ColorValue&)
    static RGB toRGB(ColorComponent r, ColorComponent g, ColorComponent b);
    /// The colour as fractions, each component of toRGB() divided by 255: {1.0, 0.0, 0.0} for
    /// "red". Refuses like toRGB().
    static RGBrel toRGBrel(const ColorValue& color);
    /// @copydoc toRGBrel(const ColorValue&)
    static RGBrel toRGBrel(ColorComponent r, ColorComponent g, ColorComponent b);
    /// The colour as "#rrggbb" in lower case: toRGBstr(255, 128, 0) is "#ff8000". A blank text
    /// gives "" without resolving, even before any pool exists; anything else that does not
    /// resolve is refused like toRGB().
    static std::string toRGBstr(const ColorValue& color);
    /// @copydoc toRGBstr(const ColorValue&)
    static std::string toRGBstr(ColorComponent r, ColorComponent g, ColorComponent b);

    // The resolver behind all of the above: the 0..255 triple, or nothing when invalid.
    static std::optional<RGB> _toRGB(const ColorValue& color);
    // Three components as one colour value for the setters that take them; refused like
    // toRGB(r, g, b), whose message shows them as three.
    static ColorValue _checked(ColorComponent r, ColorComponent g, ColorComponent b);
};

}  // namespace zib
