#pragma once

#include <optional>
#include <string>

#include "zib/tk/app.hpp"

namespace zib::detail {

// A sequence without angle brackets is typed text to Tk: "Up" binds typing U, then p. When such
// a sequence of two characters or more is the name of a key, the line that says so and gives the
// key's own sequence: `"Up" binds typing U then p; the Up arrow key is "<Up>"`. Nothing for any
// other sequence. Tk decides what names a key.
std::optional<std::string> keySymbolHint(tk::App& app, const std::string& seq);

}  // namespace zib::detail
