#include "key_symbol_hint.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "zib/tk/tk_error.hpp"

namespace zib::detail {

namespace {

// Key names are letters, digits and underscores ("Up", "space", "F1", "KP_Enter").
bool couldNameAKey(const std::string& seq) {
    return seq.size() >= 2 && std::all_of(seq.begin(), seq.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_';
           });
}

// Whether Tk knows the key: it accepts the key's press as a virtual event's sequence, which
// stores no script and goes again at once.
bool namesAKey(tk::App& app, const std::string& seq) {
    constexpr std::string_view probe = "<<ZibKeyProbe>>";
    try {
        app.call({"event", "add", probe, "<KeyPress-" + seq + ">"});
    } catch (const TkError&) {
        return false;
    }
    app.call({"event", "delete", probe});
    return true;
}

// "U then p", "s, p, a, c then e".
std::string typedCharacters(const std::string& seq) {
    std::string text;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (i > 0) {
            text += i + 1 == seq.size() ? " then " : ", ";
        }
        text.push_back(seq[i]);
    }
    return text;
}

}  // namespace

std::optional<std::string> keySymbolHint(tk::App& app, const std::string& seq) {
    if (!couldNameAKey(seq) || !namesAKey(app, seq)) {
        return std::nullopt;
    }
    const bool arrow = seq == "Up" || seq == "Down" || seq == "Left" || seq == "Right";
    return "\"" + seq + "\" binds typing " + typedCharacters(seq) + "; the " + seq +
           (arrow ? " arrow key" : " key") + " is \"<" + seq + ">\"";
}

}  // namespace zib::detail
