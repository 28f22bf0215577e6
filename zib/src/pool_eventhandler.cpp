#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "handler_context.hpp"
#include "zib/constants.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

// Tk's event type numbers of the kinds that listen() hands on.
enum TkEventType {
    KeyPress = 2,
    KeyRelease = 3,
    ButtonPress = 4,
    ButtonRelease = 5,
    MotionNotify = 6,
    MouseWheel = 38,
};

// Tk's names of its event types by number, the way an event sequence spells them.
// clang-format off
constexpr std::array<std::string_view, MouseWheel + 1> eventNames = {
    "", "", "Key", "KeyRelease", "Button", "ButtonRelease", "Motion", "Enter",           // 0-7
    "Leave", "FocusIn", "FocusOut", "Keymap", "Expose", "GraphicsExpose", "NoExpose",     // 8-14
    "Visibility", "Create", "Destroy", "Unmap", "Map", "MapRequest", "Reparent",          // 15-21
    "Configure", "ConfigureRequest", "Gravity", "ResizeRequest", "Circulate",             // 22-26
    "CirculateRequest", "Property", "SelectionClear", "SelectionRequest", "Selection",    // 27-31
    "Colormap", "ClientMessage", "Mapping", "VirtualEvent", "Activate", "Deactivate",     // 32-37
    "MouseWheel"};                                                                         // 38
// clang-format on

std::string_view eventName(long long type) {
    return type >= 0 && type < static_cast<long long>(eventNames.size())
               ? eventNames[static_cast<std::size_t>(type)]
               : std::string_view();
}

// The PoolEvent type of the kinds that listen() hands on; empty for every other kind.
std::string_view typeText(int type) {
    switch (type) {
        case KeyPress:
        case KeyRelease:
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
        case MouseWheel:
            return eventName(type);
        default:
            return {};
    }
}

// Tk writes "??" for a field that the kind of event does not have.
std::string present(const std::string& field) { return field == "??" ? std::string() : field; }

// A whole number from Tk's text, or nothing.
std::optional<long long> wholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The X server's time stamp has 32 bits, but Tk 8.6 writes one of 2^31 ms or more
// sign-extended to 64 bits ("18446744073414584320" for 4000000000): only the low 32 bits count.
std::optional<long long> timeStamp(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        std::optional<long long> negative = wholeNumber(text);
        if (!negative) {
            return std::nullopt;
        }
        value = static_cast<std::uint64_t>(*negative);
    }
    return static_cast<long long>(value & 0xFFFFFFFFu);
}

}  // namespace

std::string detail::handlerContext(const std::string& sequence, const std::string& tkType) {
    std::string context = "\"" + sequence + "\"";
    if (std::optional<long long> type = wholeNumber(tkType)) {
        const std::string_view name = eventName(*type);
        context += " (" + (name.empty() ? "type " + tkType : std::string(name)) + " event)";
    }
    return context;
}

void Pool::_eventhandler(const TkEventFields& e, const PoolHandler& func) {
    long long type = wholeNumber(e.type).value_or(0);
    if (typeText(static_cast<int>(type)).empty()) {
        throw ZibError("Event-type cannot be handled by listen()");
    }
    std::string name;
    if (type == MouseWheel) {
        name = std::stod(e.delta) > 0 ? "Up" : "Down";
    } else if (type == ButtonPress && OS_LINUX && (e.button == "4" || e.button == "5")) {
        // X11 reports wheel turns as presses of buttons 4 and 5.
        type = MouseWheel;
        name = e.button == "4" ? "Up" : "Down";
    }
    const std::pair<double, double> pos{std::stod(e.x) - dx_, dy_ - std::stod(e.y)};
    const std::string key = present(e.keysym);
    const std::string button = e.button == "??" ? std::string() : "Button-" + e.button;
    if (type != MouseWheel) {
        name = key.empty() ? button : key;
    }
    const PoolEvent record{.type = std::string(typeText(static_cast<int>(type))),
                           .name = name,
                           .char_ = present(e.character),
                           .pos = pos,
                           .time = timeStamp(e.time)};
    if (func) {
        func(record);
    }
}

}  // namespace zib
