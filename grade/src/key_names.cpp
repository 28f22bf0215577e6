#include "key_names.hpp"

#include <X11/Xlib.h>

#include <array>
#include <cctype>
#include <string_view>

#include "shown_text.hpp"
#include "usage_error.hpp"

namespace zib::grade {

namespace {

bool known(const std::string& name) { return XStringToKeysym(name.c_str()) != NoSymbol; }

struct OtherName {
    std::string_view guess, key;
};

// Names people give keys, from keyboards, other toolkits and web pages, with Tk's name.
constexpr std::array<OtherName, 20> otherNames = {{
    {"enter", "Return"},      {"esc", "Escape"},       {"backspace", "BackSpace"},
    {"del", "Delete"},        {"ins", "Insert"},       {"spacebar", "space"},
    {"pageup", "Prior"},      {"pgup", "Prior"},       {"pagedown", "Next"},
    {"pgdn", "Next"},         {"arrowup", "Up"},       {"arrowdown", "Down"},
    {"arrowleft", "Left"},    {"arrowright", "Right"}, {"ctrl", "Control_L"},
    {"control", "Control_L"}, {"shift", "Shift_L"},    {"alt", "Alt_L"},
    {"tabulator", "Tab"},     {"break", "Pause"},
}};

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Tk's name for the key a person may mean, or nothing.
std::string meant(const std::string& key) {
    const std::string lower = lowered(key);
    for (const OtherName& other : otherNames) {
        if (lower == other.guess) {
            return std::string(other.key);
        }
    }
    // Written in other letters: "up" for Up, "RETURN" for Return, "Space" for space.
    std::string capitalised = lower;
    if (!capitalised.empty()) {
        capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(lower[0])));
    }
    for (const std::string& candidate : {lower, capitalised}) {
        if (candidate != key && known(candidate)) {
            return candidate;
        }
    }
    return {};
}

}  // namespace

void checkKeyName(const std::string& key) {
    if (!key.empty() && known(key)) {
        return;
    }
    const std::string shown = shortened(shownText(key), 40);
    const std::string named = meant(key);
    throw UsageError("--keys: " + shown + " is no key name" +
                     (named.empty() ? "" : "; the " + shown + " key is " + named));
}

}  // namespace zib::grade
