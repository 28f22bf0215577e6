/*
 * Reads how the items on a pool's canvas are currently drawn and returns it as plain values. The
 * walk asks Tk for the items overlapping its area, drops hidden ones and passes the rest in
 * stacking order to a visitor, as short-lived item objects that query options on demand. Items
 * resolve their colours through the walk, which also answers for fonts and images and keeps those
 * answers by name. A later change to a named font or image is therefore not seen by the same walk.
 */
#include "canvas_walk.hpp"

#include <algorithm>
#include <cmath>

#include "zib/tk/tk_error.hpp"

namespace zib::detail {

// The first answer for an option is kept as long as the item object, so repeated questions cost
// one canvas call.
const tk::Obj& ShownItem::value(const char* name) {
    // Asking for a few options costs far less than having the canvas list all of them.
    for (const auto& [option, value] : known_) {
        if (option == name) {
            return value;
        }
    }
    known_.emplace_back(name, walk_.pool().canvas({"itemcget", id_, name}));
    return known_.back().second;
}

std::string_view ShownItem::text(const char* name) { return value(name).view(); }

double ShownItem::number(const char* name) {
    const tk::Obj& option = value(name);
    // An option left empty counts as 0, since converting an empty string to a number would fail.
    return option.view().empty() ? 0.0 : option.toDouble();
}

std::string_view ShownItem::pick(const char* name) {
    if (disabled_) {
        // Skipping the leading dash turns "-fill" into "-disabledfill", so names must be passed
        // with their dash. An empty variant falls back to the normal option.
        const std::string variant = "-disabled" + std::string(name + 1);
        const std::string_view value = text(variant.c_str());
        if (!value.empty()) {
            return value;
        }
    }
    return text(name);
}

double ShownItem::outlineWidth() {
    double width = number("-width");
    if (disabled_) {
        // The larger width wins, so a disabled width of 0 leaves the normal one in force.
        width = std::max(width, number("-disabledwidth"));
    }
    // Rounds halves up and never goes below one pixel: 2.5 gives 3, 0.3 gives 1.
    return std::max(1.0, std::floor(width + 0.5));
}

std::vector<double> ShownItem::dashes() {
    std::vector<double> lengths;
    const std::string_view pattern = pick("-dash");
    if (pattern.empty()) {
        return lengths;
    }
    try {
        // "6 4" yields 6 and 4. A failure midway may leave lengths already collected, hence the
        // clearing in the handler.
        for (const tk::Obj& length : tk::Obj::text(pattern).elements()) {
            lengths.push_back(static_cast<double>(length.toInt()));
        }
    } catch (const TkError&) {
        lengths.clear();  // a pattern of dots and dashes by character: drawn solid
    }
    // A lone length serves for both dash and gap: "5" becomes 5, 5.
    if (lengths.size() == 1) {
        lengths.push_back(lengths[0]);
    }
    return lengths;
}

// A line keeps its colour in -fill, the closed shapes in -outline. Other types, such as text, give
// an empty string, meaning no stroke.
std::string ShownItem::strokeColour() {
    if (type_ == "line") {
        return walk_.colour(pick("-fill"));
    }
    if (type_ == "polygon" || type_ == "oval" || type_ == "rectangle" || type_ == "arc") {
        return walk_.colour(pick("-outline"));
    }
    return {};
}

std::string ShownItem::fillColour() {
    if (type_ == "arc" && text("-style") == "arc") {
        return {};  // an open arc has no inside
    }
    if (type_ == "polygon" || type_ == "oval" || type_ == "rectangle" || type_ == "arc" ||
        type_ == "text") {
        return walk_.colour(pick("-fill"));
    }
    return {};
}

// Flat x, y sequence, asked from the canvas on each call rather than kept.
std::vector<double> ShownItem::coords() {
    std::vector<double> points;
    for (const tk::Obj& value : walk_.pool().canvas({"coords", id_}).elements()) {
        points.push_back(value.toDouble());
    }
    return points;
}

void CanvasWalk::forEachShown(const std::function<void(ShownItem&)>& visit) {
    // Items whose own -state is empty take the canvas's state, so it is read before the loop.
    canvasState_ = pool_.canvas({"cget", "-state"}).str();
    // In stacking order, and only what reaches into the shown area.
    const tk::Obj found = pool_.canvas({"find", "overlapping", area_.left, area_.top,
                                        area_.left + area_.width, area_.top + area_.height});
    for (const tk::Obj& id : found.elements()) {
        ShownItem item(*this, id, pool_.canvas({"type", id}).str());
        std::string_view state = item.text("-state");
        if (state.empty()) {
            state = canvasState_;
        }
        if (state == "hidden") {
            continue;
        }
        // Must be set before the visit, because the option lookups choose the disabled variants by
        // it.
        item.disabled_ = state == "disabled";
        visit(item);
    }
}

std::string CanvasWalk::colour(std::string_view tkColour) {
    // Tk uses an empty colour for "not drawn"; it stays empty instead of being looked up.
    if (tkColour.empty()) {
        return {};
    }
    auto known = colours_.find(std::string(tkColour));
    if (known != colours_.end()) {
        return known->second;
    }
    const std::vector<tk::Obj> rgb = app_.call({"winfo", "rgb", pool_.path(), tkColour}).elements();
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex = "#";
    for (const tk::Obj& component : rgb) {
        // Tk reports 16 bits per component and the high byte is kept: 65535 becomes 255, written
        // "ff".
        const long long value = component.toInt() >> 8;
        hex += digits[(value >> 4) & 15];
        hex += digits[value & 15];
    }
    colours_.emplace(std::string(tkColour), hex);
    return hex;
}

std::string CanvasWalk::background() {
    return colour(pool_.canvas({"cget", "-background"}).view());
}

const FontFacts& CanvasWalk::font(const tk::Obj& name) {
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
    facts.look.family = attribute("-family").str();
    facts.size = static_cast<int>(attribute("-size").toInt());
    // Tk gives positive sizes in points and negative ones in pixels: at a scaling of 1.5, size 12
    // is 18 pixels, while -14 is 14.
    facts.look.pixels = facts.size > 0 ? facts.size * scaling() : -facts.size;
    facts.look.bold = attribute("-weight").view() == "bold";
    facts.look.italic = attribute("-slant").view() == "italic";
    facts.look.underline = attribute("-underline").toBool();
    facts.look.overstrike = attribute("-overstrike").toBool();
    facts.ascent = metric("-ascent");
    facts.linespace = metric("-linespace");
    // Tk's tab stops lie eight widths of a zero apart.
    facts.tabWidth = 8 * static_cast<int>(app_.call({"font", "measure", name, "0"}).toInt());
    return fonts_.emplace(name.str(), std::move(facts)).first->second;
}

// The returned function refers to both this walk and the given facts, so neither may be destroyed
// before it.
std::function<int(std::string_view)> CanvasWalk::measurer(const FontFacts& facts) {
    return [this, &facts](std::string_view text) {
        return static_cast<int>(app_.call({"font", "measure", facts.name, text}).toInt());
    };
}

const ImageFacts& CanvasWalk::image(std::string_view name) {
    auto known = images_.find(std::string(name));
    if (known != images_.end()) {
        return known->second;
    }
    ImageFacts facts;
    const tk::Obj image = tk::Obj::text(name);
    facts.width = static_cast<int>(app_.call({"image", "width", image}).toInt());
    facts.height = static_cast<int>(app_.call({"image", "height", image}).toInt());
    facts.photo = app_.call({"image", "type", image}).view() == "photo";
    // Only a photo with some area is exported; for anything else the PNG data stays empty.
    if (facts.photo && facts.width > 0 && facts.height > 0) {
        facts.png = app_.call({image, "data", "-format", "png"}).bytes();
    }
    return images_.emplace(std::string(name), std::move(facts)).first->second;
}

int CanvasWalk::widgetPixels(const tk::Obj& window, const char* option) {
    // Asked apart, as no call may fail inside a word list.
    const tk::Obj distance = app_.call({window, "cget", option});
    // The option may carry a unit, such as "2m"; Tk converts it to whole pixels for this window's
    // screen.
    return static_cast<int>(app_.call({"winfo", "pixels", window, distance}).toInt());
}

double CanvasWalk::scaling() {
    // Zero marks a scaling not asked for yet.
    if (scaling_ == 0) {
        scaling_ = app_.call({"tk", "scaling"}).toDouble();
    }
    return scaling_;
}

}  // namespace zib::detail
