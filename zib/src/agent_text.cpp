#include <algorithm>
#include <utility>

#include "agent_state.hpp"
#include "latin9.hpp"
#include "widget_names.hpp"
#include "zib/agent.hpp"
#include "zib/color.hpp"
#include "zib/pool.hpp"
#include "zib/tk/obj.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib {

namespace {

// Text and buttons show a fixed colour where the agent has none.
std::string colourOr(const ColorValue& color, const char* fallback) {
    std::string form = Color::toRGBstr(color);
    return form.empty() ? fallback : form;
}

// A text item's wrap width: read before anything is made, as a text may be no number.
std::optional<double> wrapWidth(const std::optional<Number>& width) {
    return width ? std::optional<double>(width->toDouble()) : std::nullopt;
}

void addWrapWidth(std::vector<tk::Word>& words, std::optional<double> wrap) {
    if (wrap) {
        words.insert(words.end(), {"-width", *wrap});
    }
}

std::pair<int, int> boxSize(Pool& pool, long long item, int adjust) {
    std::vector<tk::Obj> box = pool.canvas({"bbox", item}).elements();
    if (box.size() != 4) {
        return {adjust, adjust};
    }
    return {static_cast<int>(box[2].toInt() - box[0].toInt()) + adjust,
            static_cast<int>(box[3].toInt() - box[1].toInt()) + adjust};
}

// Buttons are children of the pool's canvas: a canvas can show only windows of its own
// top-level, so a pool in a second window needs its buttons there too.
std::string freshButtonPath(const Pool& pool) {
    return detail::childWidgetName(pool.path(), "button");
}

// Shows the agent's new item. When the server refuses to draw it (an X error, which reaches
// this call as a TkError), the item goes again before the error reaches the caller, so that
// the failed call leaves nothing behind that would fail every later redraw.
void refreshOrTakeBack(detail::AgentState& state, Pool& owner, long long item) {
    try {
        owner._refresh();
    } catch (const TkError&) {
        if (state.pool) {  // an agent that a handler ended has lost its items already
            std::erase(state.itemlist, item);
            owner.canvas({"delete", item});
            detail::dropButton(state, item);
            try {
                owner.app()->update();  // the rest of the refused drawing, reported already
            } catch (const TkError&) {
            }
        }
        throw;
    }
}

}  // namespace

void Zib::write(const std::string& text, std::optional<Number> width) {
    detail::AgentState& state = live();
    Pool& owner = *state.pool;
    tk::wholeText(text);  // before the font is made
    const std::string shown = detail::shownText(text);
    const std::optional<double> wrap = wrapWidth(width);
    const std::string fill = colourOr(state.color, "black");
    const std::string font = _toTkFont(state.font);
    std::vector<tk::Word> words{"create",
                                "text",
                                owner._dx() + state.x,
                                owner._dy() - state.y,
                                "-anchor",
                                "sw",
                                "-fill",
                                fill,
                                "-font",
                                font,
                                "-text",
                                shown};
    addWrapWidth(words, wrap);
    const long long item = owner.canvas(words).toInt();
    state.itemlist.push_back(item);
    refreshOrTakeBack(state, owner, item);
}

std::pair<int, int> Zib::textsize(const std::string& text, std::optional<Number> width) {
    detail::AgentState& state = live();
    Pool& owner = *state.pool;
    tk::wholeText(text);
    const std::string shown = detail::shownText(text);
    const std::optional<double> wrap = wrapWidth(width);
    const std::string font = _toTkFont(state.font);
    std::vector<tk::Word> words{"create", "text", 5000, 5000, "-font", font, "-text", shown};
    addWrapWidth(words, wrap);
    const long long item = owner.canvas(words).toInt();
    std::pair<int, int> size = boxSize(owner, item, -2);
    owner.canvas({"delete", item});
    return size;
}

std::pair<int, int> Zib::buttonsize(const std::string& text) {
    detail::AgentState& state = live();
    Pool& owner = *state.pool;
    tk::wholeText(text);
    const std::string shown = detail::shownText(text);
    const std::string font = _toTkFont(state.font);
    const std::string path = freshButtonPath(owner);
    owner.app()->call({"button", path, "-text", shown, "-font", font});
    const long long item = owner.canvas({"create", "window", 5000, 5000, "-window", path}).toInt();
    std::pair<int, int> size = boxSize(owner, item, 1);
    owner.canvas({"delete", item});
    owner.app()->call({"destroy", path});
    return size;
}

void Zib::button(const std::string& text, PoolHandler func) {
    detail::AgentState& state = live();
    Pool& owner = *state.pool;
    tk::App& app = *owner.app();
    tk::wholeText(text);  // before the font and the button's command are made
    const std::string shown = detail::shownText(text);
    const std::string foreground = colourOr(state.color, "black");
    const std::string background = colourOr(state.bodycolor, "#fff");
    const std::string activeBackground = colourOr(state.fillcolor, "#fff");
    const std::string font = _toTkFont(state.font);
    const PoolEvent record{
        .type = "ButtonWidget", .name = text, .char_ = "", .pos = Point{0, 0}, .time = 0};
    tk::Command command = app.createCommand(
        [func = std::move(func), record](std::span<const tk::Obj>) {
            if (func) {
                func(record);
            }
        },
        [shown](auto) { return "the push button \"" + shown + "\""; });
    const std::string path = freshButtonPath(owner);
    app.call({"button", path, "-text", shown, "-font", font, "-fg", foreground, "-bg", background,
              "-activeforeground", foreground, "-activebackground", activeBackground, "-cursor",
              "hand1", "-command", app.storedScript(command)});
    const long long item = owner
                               .canvas({"create", "window", owner._dx() + state.x + 1,
                                        owner._dy() - state.y, "-anchor", "sw", "-window", path})
                               .toInt();
    state.buttons.emplace(item, detail::ButtonWidget{path, std::move(command)});
    state.itemlist.push_back(item);
    refreshOrTakeBack(state, owner, item);
}

}  // namespace zib
