#include "svg_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "latin9.hpp"
#include "utf8.hpp"

namespace zib::detail {

void appendNumber(std::string& out, double value) {
    std::array<char, 64> buffer{};
    const double rounded = std::round(value * 100) / 100;
    auto [end, failed] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       rounded == 0 ? 0.0 : rounded, std::chars_format::fixed, 2);
    if (failed != std::errc()) {
        // Beyond any screen: what no picture could show is drawn at its edge of doubles.
        end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded).ptr;
        out.append(buffer.data(), end);
        return;
    }
    std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    while (text.back() == '0') {
        text.remove_suffix(1);
    }
    if (text.back() == '.') {
        text.remove_suffix(1);
    }
    out += text;
}

namespace {

// The length of the UTF-8 sequence at the start of `text` when it encodes a character that XML
// may hold; 0 otherwise.
std::size_t xmlCharacterLength(std::string_view text) {
    char32_t code = 0;
    const std::size_t length = utf8Length(text, &code);
    const bool allowed = code >= 0x20 || code == '\t' || code == '\n' || code == '\r';
    return length > 0 && allowed && code != 0xFFFE && code != 0xFFFF ? length : 0;
}

}  // namespace

void appendXmlText(std::string& out, std::string_view raw) {
    const std::string shown = shownText(raw);  // as the window shows it
    std::string_view text = shown;
    while (!text.empty()) {
        switch (text.front()) {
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
            case '\t':
                out += "&#9;";  // kept as a tab also inside an attribute
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default: {
                const std::size_t length = xmlCharacterLength(text);
                if (length == 0) {
                    out += utf8Replacement;
                    skipBrokenSequence(text);  // the rest of a broken sequence goes with it
                    continue;
                }
                out += text.substr(0, length);
                text.remove_prefix(length);
                continue;
            }
        }
        text.remove_prefix(1);
    }
}

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned long group = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += digits[(group >> 6) & 63];
        out += digits[group & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned long group = (at(i) << 16) | (two ? at(i + 1) << 8 : 0u);
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += two ? digits[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

SvgPicture::SvgPicture(int width, int height) : width_(width), height_(height) {}

void SvgPicture::appendPaint(const SvgPaint& paint) {
    body_ += " fill=\"";
    body_ += paint.fill.empty() ? std::string_view("none") : std::string_view(paint.fill);
    body_ += '"';
    if (paint.evenOdd && !paint.fill.empty()) {
        body_ += " fill-rule=\"evenodd\"";
    }
    if (paint.stroke.empty()) {
        return;
    }
    body_ += " stroke=\"" + paint.stroke + '"';
    appendAttribute("stroke-width", paint.strokeWidth);
    if (!paint.linecap.empty()) {
        body_ += " stroke-linecap=\"";
        body_ += paint.linecap;
        body_ += '"';
    }
    if (!paint.linejoin.empty()) {
        body_ += " stroke-linejoin=\"";
        body_ += paint.linejoin;
        body_ += '"';
    }
    if (!paint.dashes.empty()) {
        body_ += " stroke-dasharray=\"";
        for (std::size_t i = 0; i < paint.dashes.size(); ++i) {
            if (i > 0) {
                body_ += ' ';
            }
            appendNumber(body_, paint.dashes[i]);
        }
        body_ += '"';
    }
}

void SvgPicture::appendPoints(const std::vector<double>& points) {
    body_ += " points=\"";
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        if (i > 0) {
            body_ += ' ';
        }
        appendNumber(body_, points[i]);
        body_ += ',';
        appendNumber(body_, points[i + 1]);
    }
    body_ += '"';
}

void SvgPicture::appendAttribute(std::string_view name, double value) {
    body_ += ' ';
    body_ += name;
    body_ += "=\"";
    appendNumber(body_, value);
    body_ += '"';
}

void SvgPicture::rectangle(double x, double y, double width, double height, const SvgPaint& paint) {
    body_ += "<rect";
    appendAttribute("x", x);
    appendAttribute("y", y);
    appendAttribute("width", width);
    appendAttribute("height", height);
    appendPaint(paint);
    body_ += "/>\n";
}

void SvgPicture::polyline(const std::vector<double>& points, const SvgPaint& paint) {
    body_ += "<polyline";
    appendPoints(points);
    appendPaint(paint);
    body_ += "/>\n";
}

void SvgPicture::polygon(const std::vector<double>& points, const SvgPaint& paint) {
    body_ += "<polygon";
    appendPoints(points);
    appendPaint(paint);
    body_ += "/>\n";
}

void SvgPicture::ellipse(double cx, double cy, double rx, double ry, const SvgPaint& paint) {
    body_ += "<ellipse";
    appendAttribute("cx", cx);
    appendAttribute("cy", cy);
    appendAttribute("rx", rx);
    appendAttribute("ry", ry);
    appendPaint(paint);
    body_ += "/>\n";
}

void SvgPicture::path(const std::string& data, const SvgPaint& paint) {
    body_ += "<path d=\"" + data + '"';
    appendPaint(paint);
    body_ += "/>\n";
}

void SvgPicture::text(double x, double y, std::string_view text, const SvgFont& font,
                      const std::string& colour, const std::optional<SvgTurn>& turn) {
    body_ += "<text";
    appendAttribute("x", x);
    appendAttribute("y", y);
    // The family is one quoted name of CSS: a comma or a quote in it stays part of the name.
    std::string family = "'";
    for (char c : font.family) {
        if (c == '\'' || c == '\\') {
            family += '\\';
        }
        family += c;
    }
    family += '\'';
    body_ += " font-family=\"";
    appendXmlText(body_, family);
    body_ += '"';
    appendAttribute("font-size", font.pixels);
    if (font.bold) {
        body_ += " font-weight=\"bold\"";
    }
    if (font.italic) {
        body_ += " font-style=\"italic\"";
    }
    if (font.underline || font.overstrike) {
        body_ += " text-decoration=\"";
        body_ += font.underline && font.overstrike ? "underline line-through"
                 : font.underline                  ? "underline"
                                                   : "line-through";
        body_ += '"';
    }
    body_ += " fill=\"" + colour + '"';
    if (turn) {
        body_ += " transform=\"rotate(";
        appendNumber(body_, -turn->degrees);
        body_ += ' ';
        appendNumber(body_, turn->x);
        body_ += ' ';
        appendNumber(body_, turn->y);
        body_ += ")\"";
    }
    body_ += " xml:space=\"preserve\">";
    appendXmlText(body_, text);
    body_ += "</text>\n";
}

int SvgPicture::defineImage(int width, int height, std::string_view png) {
    const int number = ++images_;
    defs_ += "<image id=\"image" + std::to_string(number) + "\" width=\"" + std::to_string(width) +
             "\" height=\"" + std::to_string(height) + "\" xlink:href=\"data:image/png;base64,";
    defs_ += base64(png);
    defs_ += "\"/>\n";
    return number;
}

void SvgPicture::showImage(int image, double x, double y) {
    body_ += "<use xlink:href=\"#image" + std::to_string(image) + '"';
    appendAttribute("x", x);
    appendAttribute("y", y);
    body_ += "/>\n";
}

std::string SvgPicture::finish() const {
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "version=\"1.1\" width=\"" +
        std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
        std::to_string(width_) + ' ' + std::to_string(height_) + "\">\n";
    if (!defs_.empty()) {
        document += "<defs>\n" + defs_ + "</defs>\n";
    }
    document += body_;
    document += "</svg>\n";
    return document;
}

}  // namespace zib::detail
