#pragma once

#include <string>
#include <vector>

namespace zib::fuzz {

// The name of a Tcl command that the fuzzer registers and no operation may ever run: texts
// that would call it if the module ran them as script are part of the dictionary.
inline constexpr const char* markerCommand = "zibfuzz_marker";

// The texts the decoder picks from: colours, shapes, event sequences, fonts, file names,
// placements, cursors, message kinds, canvas words, numbers as text, and hostile texts (script
// syntax, `%` fields, NUL characters, bytes that are no UTF-8).
const std::vector<std::string>& dictionaryTexts();

}  // namespace zib::fuzz
