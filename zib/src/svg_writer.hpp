#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The syntax of a saved SVG picture: numbers, escaping, elements. What goes in is the pool's
// business (pool_save_svg.cpp); this file only makes sure that the same picture always comes
// out as the same bytes, and as XML that any parser reads.
namespace zib::detail {

// `value` rounded to two decimals, without trailing zeros and without a negative zero.
void appendNumber(std::string& out, double value);
// Text for XML content or a double-quoted attribute, as the module shows it (shownText: a
// text that is not UTF-8 as a whole is read as ISO-8859-15): markup characters become
// entities, and what XML cannot hold (control characters) becomes U+FFFD.
void appendXmlText(std::string& out, std::string_view text);
std::string base64(std::string_view bytes);

// How a figure is painted. An empty colour paints nothing.
struct SvgPaint {
    std::string fill;    // "#rrggbb"
    std::string stroke;  // "#rrggbb"
    double strokeWidth = 1;
    std::string_view linecap;   // empty: SVG's own default, butt
    std::string_view linejoin;  // empty: SVG's own default, miter
    std::vector<double> dashes;
    bool evenOdd = false;  // the fill rule of self-crossing outlines
};

struct SvgFont {
    std::string family;
    double pixels = 0;  // the font's size in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool overstrike = false;
};

// A turn, in degrees counter-clockwise as the screen shows it, around a point.
struct SvgTurn {
    double degrees = 0;
    double x = 0, y = 0;
};

class SvgPicture {
  public:
    SvgPicture(int width, int height);

    void rectangle(double x, double y, double width, double height, const SvgPaint& paint);
    // Points as x, y pairs.
    void polyline(const std::vector<double>& points, const SvgPaint& paint);
    void polygon(const std::vector<double>& points, const SvgPaint& paint);
    void ellipse(double cx, double cy, double rx, double ry, const SvgPaint& paint);
    void path(const std::string& data, const SvgPaint& paint);
    // One line of text whose baseline starts at (x, y).
    void text(double x, double y, std::string_view text, const SvgFont& font,
              const std::string& colour, const std::optional<SvgTurn>& turn = std::nullopt);

    // Stores a picture given as PNG bytes once; its number serves every showing of it.
    int defineImage(int width, int height, std::string_view png);
    // Shows a stored picture with its top-left corner at (x, y).
    void showImage(int image, double x, double y);

    // The whole document.
    std::string finish() const;

  private:
    void appendAttribute(std::string_view name, double value);
    void appendPaint(const SvgPaint& paint);
    void appendPoints(const std::vector<double>& points);

    int width_;
    int height_;
    int images_ = 0;
    std::string defs_;
    std::string body_;
};

}  // namespace zib::detail
