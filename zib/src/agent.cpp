#include "zib/agent.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "agent_state.hpp"
#include "font_cache.hpp"
#include "number_text.hpp"
#include "zib/pool.hpp"
#include "zib/tk/obj.hpp"
#include "zib/zib_error.hpp"

namespace zib {

double detail::floorMod(double value, double divisor) {
    return value - divisor * std::floor(value / divisor);
}

Zib::Zib(Pool& pool, bool visible) : state_(detail::CountedHandle<detail::AgentState>::make()) {
    construct(&pool, visible);
}

Zib::Zib(Pool* pool, bool visible) : state_(detail::CountedHandle<detail::AgentState>::make()) {
    if (!pool) {
        throw ZibError("Zib cannot live outside a Pool.");
    }
    construct(pool, visible);
}

namespace {

// Work of the module's own during which the pool shows no steps.
class Unseen {
  public:
    explicit Unseen(int& depth) : depth_(depth) { ++depth_; }
    Unseen(const Unseen&) = delete;
    Unseen& operator=(const Unseen&) = delete;
    ~Unseen() { --depth_; }

  private:
    int& depth_;
};

}  // namespace

void Zib::construct(Pool* pool, bool visible) {
    state_->pool = pool;
    pool->zibs_.push_back(state_);
    try {
        // The toolkit's own default family, as it actually provides it.
        setfont(detail::defaultFontFamily(*pool->app()), 12, std::string("bold"));
        {
            // Made like any item of the agent: its shape shown and hidden once, then shown
            // unless asked not to, with one update at the end rather than one per step.
            Unseen unseen(pool->unseen_);
            setvisible(true);
            setvisible(false);
            state_->color = "black";
            if (visible) {
                setvisible(true);
            }
        }
        // The pool's centre offset is brought up to date where it may lag behind.
        if (visible || pool->recentreDue_) {
            pool->_refresh();
        }
        if (!exited() && pool->recentreDue_) {
            pool->_rearrange();
        }
    } catch (...) {
        abandon();
        throw;
    }
}

// A construction that failed leaves no half-made agent in the registry and no shape behind.
void Zib::abandon() noexcept {
    Pool* owner = std::exchange(state_->pool, nullptr);
    if (!owner) {
        return;  // a handler has ended the pool meanwhile, and everything of it
    }
    std::erase(owner->zibs_, state_);
    if (state_->active) {
        state_->active = false;
        owner->_setaction(false);
    }
    if (state_->itemID != 0) {
        try {
            owner->canvas({"delete", std::exchange(state_->itemID, 0)});
        } catch (...) {
            // A canvas that is gone has no item left to delete.
        }
    }
}

detail::AgentState& Zib::live() const {
    if (!state_->pool) {
        throw ZibError("This Zib has exited and no longer lives in a Pool.");
    }
    state_->pool->requireWindow();
    return *state_;
}

bool Zib::exited() const { return !state_->pool; }

Pool& Zib::pool() const { return *live().pool; }

// ---- plain properties ------------------------------------------------------------------------

double Zib::getx() const { return live().x; }
double Zib::gety() const { return live().y; }
Point Zib::getpos() const { return {live().x, live().y}; }
double Zib::getangle() const { return live().angle; }
double Zib::getway() const { return live().way; }

void Zib::setway(double way) {
    detail::AgentState& state = live();
    if (std::abs(way) >= 0.0001) {
        throw ZibError("Zib's way can only be reset to 0.");
    }
    state.way = 0.0;
}

ColorValue Zib::getcolor() const { return live().color; }
ColorValue Zib::getbodycolor() const { return live().bodycolor; }
ColorValue Zib::getfillcolor() const { return live().fillcolor; }
int Zib::getwidth() const { return live().width; }
int Zib::getborderwidth() const { return live().borderwidth; }
bool Zib::getvisible() const { return live().visible; }
bool Zib::getanimate() const { return live().animate; }
bool Zib::getactive() const { return live().active; }
bool Zib::getfill() const { return live().fill; }
Font Zib::getfont() const { return live().font; }
std::string Zib::getshape() const { return live().shape; }
int Zib::getitems() const { return static_cast<int>(live().itemlist.size()); }

long long Zib::getlastitem() const {
    const detail::AgentState& state = live();
    return state.itemlist.empty() ? 0 : state.itemlist.back();
}

Number Zib::getspeed() const {
    const detail::AgentState& state = live();
    return state.speed ? Number(*state.speed) : Number("max");
}

void Zib::setspeed(const Number& speed) {
    detail::AgentState& state = live();
    if (speed.isText()) {
        std::string lower = speed.text();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == "max") {
            state.speed.reset();
            return;
        }
    }
    double value = detail::numberArgument(speed, "setspeed()", "speed");
    if (!(value >= 0.99 && value <= 10.01)) {
        throw ZibError(Number(value).str() + " is no valid speed");
    }
    state.speed = value;
}

namespace {

// A width cut to a whole number; none when it is below `least`, or when no int can hold it
// (which includes what is no finite number at all).
std::optional<int> wholeWidth(const Number& width, int least, std::string_view operation) {
    const double whole = std::trunc(detail::numberArgument(width, operation, "width"));
    if (!(whole >= least && whole <= std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

}  // namespace

void Zib::setwidth(const Number& width) {
    detail::AgentState& state = live();
    const std::optional<int> whole = wholeWidth(width, 1, "setwidth()");
    if (!whole) {
        throw ZibError(width.str() + " is no valid width");
    }
    state.width = *whole;
}

void Zib::setborderwidth(const Number& width) {
    detail::AgentState& state = live();
    const std::optional<int> whole = wholeWidth(width, 0, "setborderwidth()");
    if (!whole) {
        throw ZibError(width.str() + " is no valid borderwidth");
    }
    state.borderwidth = *whole;
    if (state.visible) {
        redraw();
    }
}

void Zib::setfill(bool fill) {
    detail::AgentState& state = live();
    state.fill = fill;
    if (fill) {
        state.fillinglist.clear();  // a half-drawn figure is dropped
        state.tempitems.clear();
    }
}

// ---- colours -------------------------------------------------------------------------------

void Zib::setcolor(const ColorValue& color) {
    detail::AgentState& state = live();
    const std::string form = Color::toRGBstr(color);  // refuses before anything changes
    state.color = color;
    if (state.visible && state.animate && state.shapetype == "polygon") {
        pool().canvas(
            {"itemconfigure", state.itemID, "-outline", state.borderwidth > 0 ? form : ""});
        pool()._showstep();
    }
}

void Zib::setbodycolor(const ColorValue& color) {
    detail::AgentState& state = live();
    const std::string form = Color::toRGBstr(color);
    state.bodycolor = color;
    if (state.visible && state.animate && state.shapetype == "polygon") {
        pool().canvas({"itemconfigure", state.itemID, "-fill", form});
        pool()._showstep();
    }
}

void Zib::setfillcolor(const ColorValue& color) {
    detail::AgentState& state = live();
    Color::toRGBstr(color);
    state.fillcolor = color;
}

// ---- fonts ---------------------------------------------------------------------------------

std::string Zib::_toTkFont(const Font& font) {
    std::string lower = font.style;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != "normal" && lower != "italic" && lower != "bold" && lower != "bolditalic") {
        throw ZibError("There's no fontstyle " + font.style);
    }
    const bool bold = lower.find("bold") != std::string::npos;
    const bool italic = lower.find("italic") != std::string::npos;
    Pool& owner = pool();
    // Equal attributes give an equal font: one named font serves them all.
    std::string name = detail::sharedFont(*owner.app(), font.family, font.size, bold, italic);
    if (std::find(owner.fontID_.begin(), owner.fontID_.end(), name) == owner.fontID_.end()) {
        owner.fontID_.push_back(name);  // lives at least as long as the pool
    }
    return name;
}

void Zib::setfont(const std::string& family, std::optional<Number> size,
                  std::optional<std::string> style) {
    detail::AgentState& state = live();
    tk::wholeText(family);  // before the toolkit makes a font of it
    if (style) {
        tk::wholeText(*style);
    }
    int wantedSize =
        size ? static_cast<int>(std::lround(detail::numberArgument(*size, "setfont()", "size")))
             : state.font.size;
    std::string wantedStyle = style && !style->empty() ? *style : state.font.style;
    std::string tkFont = _toTkFont({family, wantedSize, wantedStyle});
    const std::map<std::string, tk::Obj>& actual = detail::actualSharedFont(*pool().app(), tkFont);
    const std::string slant = actual.at("-slant").str();
    std::string actualStyle = actual.at("-weight").str() + (slant == "roman" ? "" : slant);
    if (actualStyle == "normalitalic") {
        actualStyle = "italic";
    }
    state.font = {actual.at("-family").str(), static_cast<int>(actual.at("-size").toInt()),
                  actualStyle};
}

void Zib::setfont(std::initializer_list<Number> font) {
    const detail::AgentState& state = live();
    if (font.size() > 3) {
        throw ZibError("Too many arguments to set a font.");
    }
    auto member = font.begin();
    std::string family = font.size() > 0 ? member->str() : state.font.family;
    std::optional<Number> size = font.size() >= 2 ? std::optional<Number>(member[1]) : std::nullopt;
    std::optional<std::string> style =
        font.size() == 3 ? std::optional<std::string>(member[2].str()) : std::nullopt;
    setfont(family, size, style);
}

std::vector<std::string> Zib::getfonts() const {
    std::vector<std::string> families;
    for (const tk::Obj& family : pool().app()->call({"font", "families"}).elements()) {
        families.push_back(family.str());
    }
    std::sort(families.begin(), families.end());
    return families;
}

// ---- activity, cloning, exit -----------------------------------------------------------------

void Zib::_setactive(bool active) {
    detail::AgentState& state = live();
    state.active = active;
    state.pool->_setaction(active);
}

Zib Zib::clone() const {
    const detail::AgentState& state = live();
    Zib copy(*state.pool, false);
    copy.setcolor(state.color);
    copy.setbodycolor(state.bodycolor);
    copy.setshape(state.shape);
    copy.setborderwidth(state.borderwidth);
    copy.setvisible(state.visible);
    copy.setanimate(state.animate);
    copy.setspeed(getspeed());
    copy.setwidth(state.width);
    copy.setfill(state.fill);
    copy.setfillcolor(state.fillcolor);
    copy.setfont(state.font.family, state.font.size, state.font.style);
    return copy;
}

void Zib::exit() {
    detail::AgentState& state = live();
    clear();
    Pool& owner = *live().pool;  // clear() runs handlers: the agent may have gone meanwhile
    // Those handlers may also have drawn with the agent again; an exited agent can clear
    // nothing, so what they drew goes now, with no update that could run them once more.
    detail::deleteDrawings(state);
    for (long long line : std::exchange(state.arclines, {})) {  // an arc cut short by the exit
        owner.canvas({"delete", line});
    }
    if (state.itemID != 0) {
        owner.canvas({"delete", state.itemID});
        state.itemID = 0;
        state.visible = false;
    }
    auto& zibs = owner.zibs_;
    zibs.erase(std::remove(zibs.begin(), zibs.end(), state_), zibs.end());
    // An animation of this agent may still be running further up the stack: it notices the
    // exit and stops, but the activity it started must not outlive the agent.
    if (state.active) {
        state.active = false;
        owner._setaction(false);
    }
    state.pool = nullptr;
}

}  // namespace zib
