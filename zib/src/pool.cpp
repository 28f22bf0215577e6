#include "zib/pool.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include "agent_state.hpp"
#include "closed_window_end.hpp"
#include "color_pool.hpp"
#include "grading.hpp"
#include "latin9.hpp"
#include "platform.hpp"
#include "pool_toolkit_state.hpp"
#include "widget_names.hpp"
#include "zib/agent.hpp"
#include "zib/constants.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

// Where each placement name puts the window; an empty part is the centred offset.
struct Placement {
    std::string_view name, x, y;
};
constexpr Placement placements[] = {
    {"topleft", "+0", "+0"},    {"top", "", "+0"},    {"topright", "-0", "+0"},
    {"left", "+0", ""},         {"center", "", ""},   {"right", "-0", ""},
    {"bottomleft", "+0", "-0"}, {"bottom", "", "-0"}, {"bottomright", "-0", "-0"},
};

long long floorHalf(long long value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);  // rounds down, also below zero
}

// The size the canvas gets from the constructor: the given size unless absent or 0.
int chosenSize(std::optional<int> given, int fallback) {
    return given && *given != 0 ? *given : fallback;
}

}  // namespace

double Pool::_timecounter() { return platform::clockSeconds(); }

Pool::Pool(PoolOptions options) : toolkit_(detail::CountedHandle<ToolkitState>::make()) {
    detail::endCleanlyOnUncaughtErrors();
    // Texts are refused before any window is made.
    tk::wholeText(options.title);
    tk::wholeText(options.pos);
    for (const std::optional<std::string>* text : {&options.root, &options.bgimage}) {
        if (*text) {
            tk::wholeText(**text);
        }
    }
    // No destructor runs for a constructor that fails: what it made goes here, and colours
    // resolve through the pool they resolved through before.
    detail::ColourPool colourPool = detail::colourPool();
    try {
        build(options);
    } catch (...) {
        takeDown();
        detail::restoreColourPool(colourPool);
        throw;
    }
    detail::grading::poolMade(*this);
}

void Pool::build(const PoolOptions& options) {
    placeWindow(options);
    createCanvas();
    Color::register_(*this);
    initialsize_ = {options.width, options.height};
    zibs_.clear();
    action_ = false;
    dx_ = dy_ = 0;
    setbgcolor(options.bgcolor);
    setbgimage(options.bgimage);
    toolkit_->timerID.clear();
    fontID_.clear();
    toolkit_->rearrange = app_->createCommand([this](std::span<const tk::Obj>) {
        // A configure event still queued when the application ends finds nothing to re-centre.
        if (app_->hasMainWindow()) {
            recentre();
        }
    });
    call({"bind", pathWord_, "<Configure>", app_->storedScript(toolkit_->rearrange)});
    call({"focus", pathWord_});
    if (standalone_) {
        call({"pack", pathWord_, "-fill", "both", "-expand", 1});
        _setpos(options.pos);
    }
}

void Pool::placeWindow(const PoolOptions& options) {
    std::shared_ptr<tk::App>& app = toolkit_->app;
    if (options.root) {
        app = tk::App::current();
        app_ = app.get();
        root_ = *options.root;
        standalone_ = false;
        return;
    }
    // A second pool of a running application gets a top-level window of its own; the first
    // pool, or the first after the main window was destroyed, takes the main window.
    if (std::shared_ptr<tk::App> live = tk::App::live()) {
        try {
            std::string toplevel = detail::childWidgetName(".", "pool");
            live->call({"toplevel", toplevel});
            app = live;
            root_ = toplevel;
        } catch (const TkError&) {
        }
    }
    if (!app) {
        app = tk::App::current();
        // A new string moved in: GCC 12 wrongly warns (-Wrestrict) about assigning ".".
        root_ = std::string(".");
    }
    app_ = app.get();
    standalone_ = true;  // the window is the pool's from here on, and goes with it
    app_->call({"wm", "title", root_, detail::shownText(options.title)});
    app_->call({"wm", "resizable", root_, options.resizable ? 1 : 0, options.resizable ? 1 : 0});
}

void Pool::createCanvas() {
    path_ = detail::childWidgetName(root_, "canvas");
    app_->call({"canvas", path_});
    pathWord_ = tk::Obj::text(path_);
}

Pool::~Pool() { takeDown(); }

void Pool::takeDown() noexcept {
    detail::grading::poolEnding(*this);
    for (const detail::CountedHandle<detail::AgentState>& agent : zibs_) {
        agent->pool = nullptr;
    }
    toolkit_->rearrange = tk::Command();
    const std::string& window = standalone_ ? root_ : path_;
    if (!app_ || !app_->hasMainWindow() || window.empty()) {
        return;  // a constructor that failed early has made nothing yet
    }
    try {
        app_->call({"destroy", window});
        // A photo image outlives the windows that show it.
        if (!shownImage_.empty()) {
            app_->call({"image", "delete", shownImage_});
        }
    } catch (const std::exception&) {
        // Already gone: nothing of this pool is left to clean up.
    }
}

namespace {

// Whether Tk reads `word` as the name `full`: the whole name or an abbreviation that no other
// name shares, which takes at least `shortest` characters.
bool names(std::string_view word, std::string_view full, std::size_t shortest) {
    return word.size() >= shortest && full.starts_with(word);
}

// The canvas stores scripts of two kinds for later: event bindings and scroll commands. Text
// given to canvas() must never become one, so neither can be set through it.
void refuseStoredScripts(std::span<const tk::Word> subcommand) {
    if (subcommand.empty()) {
        return;
    }
    auto refuse = [](std::string_view what) {
        throw ZibError("canvas() stores no scripts, so it takes no " + std::string(what) +
                       "; handle events with listen()");
    };
    const std::string_view name = subcommand[0].obj().view();
    if (names(name, "bind", 2)) {
        refuse("bind");
    }
    if (names(name, "configure", 3)) {
        for (const tk::Word& word : subcommand.subspan(1)) {
            const std::string_view option = word.obj().view();
            for (std::string_view scroll : {"-xscrollcommand", "-yscrollcommand"}) {
                if (names(option, scroll, 9)) {
                    refuse(scroll);
                }
            }
        }
    }
}

}  // namespace

tk::Obj Pool::canvas(std::initializer_list<tk::Word> subcommand) {
    refuseStoredScripts({subcommand.begin(), subcommand.size()});
    tk::Obj result = call(pathWord_, subcommand);
    noteStacking({subcommand.begin(), subcommand.size()}, result);
    return result;
}

tk::Obj Pool::canvas(std::span<const tk::Word> subcommand) {
    refuseStoredScripts(subcommand);
    std::vector<tk::Word> words;
    words.reserve(subcommand.size() + 1);
    words.emplace_back(pathWord_);
    words.insert(words.end(), subcommand.begin(), subcommand.end());
    tk::Obj result = call(words);
    noteStacking(subcommand, result);
    return result;
}

tk::Obj Pool::call(std::initializer_list<tk::Word> words) {
    return call(std::span<const tk::Word>(words.begin(), words.size()));
}

tk::Obj Pool::call(std::span<const tk::Word> words) {
    try {
        return app_->call(words);
    } catch (const TkError&) {
        rethrowToolkitFailure();
    }
}

tk::Obj Pool::call(const tk::Word& head, std::initializer_list<tk::Word> rest) {
    try {
        return app_->call(head, rest);
    } catch (const TkError&) {
        rethrowToolkitFailure();
    }
}

void Pool::updateToolkit() {
    try {
        app_->update();
    } catch (const TkError&) {
        rethrowToolkitFailure();
    }
}

void Pool::rethrowToolkitFailure() const {
    requireWindow();
    throw;
}

void Pool::requireWindow() const {
    if (!app_->windowExists(path_)) {
        throw WindowClosedError();
    }
}

bool Pool::survivesUpdate() {
    const detail::CountedHandle<bool> alive = lifetime_.alive;
    updateToolkit();
    return *alive;
}

int Pool::getwidth() {
    if (!survivesUpdate()) {
        return 0;  // a handler destroyed the pool: there is no window left to measure
    }
    return static_cast<int>(call({"winfo", "width", pathWord_}).toInt()) - (OS_LINUX ? 2 : 4);
}

int Pool::getheight() {
    if (!survivesUpdate()) {
        return 0;
    }
    return static_cast<int>(call({"winfo", "height", pathWord_}).toInt()) - (OS_LINUX ? 2 : 4);
}

ColorValue Pool::getbgcolor() {
    ColorValue shown = canvas({"cget", "-background"}).str();
    if (Color::toRGBstr(shown) != Color::toRGBstr(bgcolor_)) {
        bgcolor_ = shown;  // changed directly on the canvas: from now on report Tk's text
    }
    return bgcolor_;
}

void Pool::setbgcolor(const ColorValue& color) {
    requireWindow();  // before the colour, which would fail first and be blamed
    // A blank text is "no colour" everywhere in the module; a canvas cannot be transparent,
    // so it falls back to white like an absent colour.
    ColorValue stored = color.empty() ? ColorValue("white") : color;
    std::string shown = color.empty() ? "white" : Color::toRGBstr(color);
    canvas({"configure", "-background", shown});
    bgcolor_ = stored;
}

std::optional<std::string> Pool::getbgimage() {
    if (!hasBgimage_) {
        return std::nullopt;
    }
    return call({shownImage_, "cget", "-file"}).str();
}

void Pool::setbgimage(const std::optional<std::string>& filename) {
    const bool firstCall = canvas({"find", "all"}).elements().empty();
    if (!firstCall && filename == getbgimage()) {
        return;  // the same file is not read again
    }
    // A file that cannot be read fails here, before anything has changed.
    std::string image = filename ? call({"image", "create", "photo", "-file", *filename}).str()
                                 : call({"image", "create", "photo"}).str();
    if (firstCall) {
        auto imageSize = [&](const char* dimension, int fallback) {
            return filename ? static_cast<int>(call({"image", dimension, image}).toInt())
                            : fallback;
        };
        int width = chosenSize(initialsize_.first, imageSize("width", DEFAULTSIZE.first));
        int height = chosenSize(initialsize_.second, imageSize("height", DEFAULTSIZE.second));
        canvas({"configure", "-width", width, "-height", height});
        canvas({"create", "image", 0, 0, "-image", image});  // item 1, centred on the origin
    } else {
        canvas({"itemconfigure", 1, "-image", image});
        call({"image", "delete", shownImage_});
    }
    shownImage_ = image;
    hasBgimage_ = firstCall || filename.has_value();  // the first blank image counts as an image
    updateToolkit();
}

std::optional<std::string> Pool::gettitle() {
    if (!standalone_) {
        return std::nullopt;
    }
    return call({"wm", "title", root_}).str();
}

void Pool::settitle(const std::string& title) {
    tk::wholeText(title);  // refused in an embedded pool too, which shows no title
    if (standalone_) {
        call({"wm", "title", root_, detail::shownText(title)});
    }
}

std::vector<Zib> Pool::getzibs() const {
    std::vector<Zib> zibs;
    zibs.reserve(zibs_.size());
    for (const detail::CountedHandle<detail::AgentState>& agent : zibs_) {
        zibs.push_back(Zib(agent));
    }
    return zibs;
}

int Pool::getresolution() {
    auto metric = [&](const char* what) {
        return static_cast<double>(call({"winfo", what, pathWord_}).toInt());
    };
    double horizontal = metric("screenwidth") / (metric("screenmmwidth") / 25.4);
    double vertical = metric("screenheight") / (metric("screenmmheight") / 25.4);
    return static_cast<int>(std::lround((horizontal + vertical) / 2));
}

std::string Pool::getcursor() { return canvas({"cget", "-cursor"}).str(); }

void Pool::setcursor(const std::string& name) {
    try {
        canvas({"configure", "-cursor", name});
    } catch (const TkError&) {
        // An unknown cursor keeps the one the canvas has.
    }
}

void Pool::ready() {
    if (detail::grading::takeOverReady(*this)) {
        return;
    }
    if (standalone_) {
        restack();  // what was drawn without steps shown; the loop redraws it
        app_->mainLoop();
    }
}

void Pool::close() {
    detail::grading::poolEnding(*this);
    if (standalone_) {
        // The window, not the canvas: a canvas destroyed by a toolkit call of the program's own
        // leaves a window that only this can close. Tk destroys one that is gone without a word.
        if (!app_->windowExists(root_)) {
            throw WindowClosedError();
        }
        call({"destroy", root_});
    }
}

void Pool::_setaction(bool flag) {
    if (flag == action_) {
        return;
    }
    action_ = flag;
    if (!flag) {
        action_ = std::any_of(zibs_.begin(), zibs_.end(),
                              [](const auto& agent) { return agent->active; });
    }
}

void Pool::_rearrange() {
    if (_showssteps()) {
        recentre();
    }
}

void Pool::recentre() {
    if (action_) {
        recentreDue_ = true;
        return;  // caught up at the next call
    }
    recentreDue_ = false;
    action_ = true;
    // Measuring runs handlers, and one may destroy this pool: then nothing is left to arrange.
    const detail::CountedHandle<bool> alive = lifetime_.alive;
    double x = 0.5 * getwidth();
    if (!*alive) {
        return;
    }
    double y = 0.5 * getheight();
    if (!*alive) {
        return;
    }
    double shiftX = x - dx_;
    double shiftY = y - dy_;
    dx_ = x;
    dy_ = y;
    // One `move all` shifts every item, exactly as moving each item found by `find all`; a
    // zero shift changes no item, and Tk would still redraw them all.
    if (shiftX != 0 || shiftY != 0) {
        canvas({"move", "all", shiftX, shiftY});
    }
    if (survivesUpdate()) {
        action_ = false;
    }
}

void Pool::_setpos(std::string pos) {
    if (!survivesUpdate()) {
        return;
    }
    std::transform(pos.begin(), pos.end(), pos.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    long long w = call({"winfo", "width", pathWord_}).toInt();
    long long h = call({"winfo", "height", pathWord_}).toInt();
    long long sw = call({"winfo", "screenwidth", pathWord_}).toInt();
    long long sh = call({"winfo", "screenheight", pathWord_}).toInt();
    const std::string cx = std::to_string(floorHalf(sw - w));
    const std::string cy = std::to_string(floorHalf(sh - h));
    std::string place = "+0+0";  // any name not in the table
    for (const Placement& placement : placements) {
        if (pos == placement.name) {
            place = (placement.x.empty() ? "+" + cx : std::string(placement.x)) +
                    (placement.y.empty() ? "+" + cy : std::string(placement.y));
        }
    }
    call({"wm", "geometry", root_, std::to_string(w) + "x" + std::to_string(h) + place});
}

}  // namespace zib
