#pragma once

#include <string>
#include <string_view>

namespace zib::tk {

// `text` made fit for one line of the error output: a line end inside it ("\n", "\r") is shown
// as those two characters, so that one report stays one line whatever a message or a sequence
// holds.
std::string reportLine(std::string_view text);

}  // namespace zib::tk
