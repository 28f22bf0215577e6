#include "zib/color.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

#include "color_pool.hpp"
#include "number_text.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

// The pool that colours resolve through. Held weakly: resolving must never keep a closed
// application alive, and a destroyed canvas simply makes every colour invalid.
detail::ColourPool& registered() {
    static detail::ColourPool pool;
    return pool;
}

// What the registered pool's display answered for each colour text: Tk asks the X server anew
// for every `winfo rgb`, a round trip that costs more than drawing a line. Only colours that
// resolved are kept, and only for the pool they resolved through, while its canvas exists.
struct ResolvedColours {
    std::unordered_map<std::string, RGB> rgb;
    void forget() { rgb.clear(); }
};

ResolvedColours& resolved() {
    static ResolvedColours colours;
    return colours;
}

constexpr std::size_t resolvedKept = 4096;  // a program of a million shades keeps it bounded

// "#%02x%02x%02x" with the sign of a negative level in front of its magnitude, as printf-like
// formatting of signed numbers does; out-of-range levels give texts that Tk then rejects.
std::string hexText(const std::array<ColorComponent, 3>& triple) {
    std::string text = "#";
    for (const ColorComponent& component : triple) {
        long long level = component.level();
        char digits[32];
        std::snprintf(digits, sizeof digits, "%llx",
                      static_cast<unsigned long long>(std::llabs(level)));
        std::string part = digits;
        if (level < 0) {
            part = "-" + part;
        }
        if (part.size() < 2) {
            part.insert(0, 2 - part.size(), '0');
        }
        text += part;
    }
    return text;
}

std::string quotedForm(const ColorValue& color) {
    if (color.isText()) {
        return "'" + color.text() + "'";
    }
    return color.str();
}

[[noreturn]] void refuse(const std::string& shown) { throw ZibError(shown + " is no valid color"); }

std::string componentsForm(const ColorValue& triple) {
    const auto& c = triple.triple();
    return c[0].str() + ", " + c[1].str() + ", " + c[2].str();
}

}  // namespace

long long ColorComponent::level() const {
    if (const auto* whole = std::get_if<long long>(&value_)) {
        return *whole;
    }
    return std::llround(std::get<double>(value_) * 255.0);  // halves away from zero
}

std::string ColorComponent::str() const {
    if (const auto* whole = std::get_if<long long>(&value_)) {
        return std::to_string(*whole);
    }
    return detail::fractionText(std::get<double>(value_));
}

bool ColorValue::empty() const {
    return isText() && text().find_first_not_of(" \t\n\r\f\v") == std::string::npos;
}

std::string ColorValue::str() const {
    if (isText()) {
        return text();
    }
    // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about "(" + std::string.
    std::string form;
    for (const ColorComponent& component : triple()) {
        form += form.empty() ? "(" : ", ";
        form += component.str();
    }
    return form + ")";
}

std::ostream& operator<<(std::ostream& out, const ColorComponent& component) {
    return out << component.str();
}

std::ostream& operator<<(std::ostream& out, const ColorValue& color) { return out << color.str(); }

void Color::register_(const Pool& pool) {
    registered() = {pool.app()->weak_from_this(), pool.path()};
    resolved().forget();
}

detail::ColourPool detail::colourPool() { return registered(); }

void detail::restoreColourPool(const ColourPool& pool) {
    registered() = pool;
    resolved().forget();
}

std::optional<RGB> Color::_toRGB(const ColorValue& color) {
    std::shared_ptr<tk::App> app = registered().app.lock();
    if (!app) {
        return std::nullopt;
    }
    const std::string text = color.isText() ? color.text() : hexText(color.triple());
    std::unordered_map<std::string, RGB>& known = resolved().rgb;
    if (auto found = known.find(text);
        found != known.end() && app->windowExists(registered().canvas)) {
        return found->second;
    }
    try {
        std::vector<tk::Obj> levels =
            app->call({"winfo", "rgb", registered().canvas, text}).elements();
        if (levels.size() != 3) {
            return std::nullopt;
        }
        // Tk answers in 16 bits with equal high and low bytes for 8-bit colours.
        const RGB rgb{static_cast<int>(levels[0].toInt() % 256),
                      static_cast<int>(levels[1].toInt() % 256),
                      static_cast<int>(levels[2].toInt() % 256)};
        if (known.size() == resolvedKept) {
            known.clear();
        }
        known.emplace(text, rgb);
        return rgb;
    } catch (const TkError&) {
        return std::nullopt;
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // a text Tk could not even be given whole is no colour either
    }
}

bool Color::isvalid(const ColorValue& color) { return _toRGB(color).has_value(); }

bool Color::isvalid(ColorComponent r, ColorComponent g, ColorComponent b) {
    return isvalid(ColorValue(r, g, b));
}

RGB Color::toRGB(const ColorValue& color) {
    if (std::optional<RGB> rgb = _toRGB(color)) {
        return *rgb;
    }
    refuse(quotedForm(color));
}

RGB Color::toRGB(ColorComponent r, ColorComponent g, ColorComponent b) {
    ColorValue color(r, g, b);
    if (std::optional<RGB> rgb = _toRGB(color)) {
        return *rgb;
    }
    refuse(componentsForm(color));
}

namespace {

RGBrel relative(const RGB& rgb) { return {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0}; }

std::string hashText(const RGB& rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

}  // namespace

RGBrel Color::toRGBrel(const ColorValue& color) { return relative(toRGB(color)); }

RGBrel Color::toRGBrel(ColorComponent r, ColorComponent g, ColorComponent b) {
    return relative(toRGB(r, g, b));
}

std::string Color::toRGBstr(const ColorValue& color) {
    if (color.empty()) {
        return {};
    }
    return hashText(toRGB(color));
}

std::string Color::toRGBstr(ColorComponent r, ColorComponent g, ColorComponent b) {
    return hashText(toRGB(r, g, b));
}

ColorValue Color::_checked(ColorComponent r, ColorComponent g, ColorComponent b) {
    toRGB(r, g, b);
    return ColorValue(r, g, b);
}

}  // namespace zib
