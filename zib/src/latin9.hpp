#pragma once

#include <string>
#include <string_view>

#include "zib/encoding_error.hpp"

namespace zib::detail {

// Converts UTF-8 text as Tcl hands it out (a NUL arrives as the pair C0 80) into ISO-8859-15,
// one byte per character. Throws zib::EncodingError for a character without an ISO-8859-15 byte
// and for bytes that are not UTF-8 at all.
std::string toLatin9(std::string_view utf8);

// ISO-8859-15 bytes, one per character, as UTF-8: the other way round.
std::string fromLatin9(std::string_view latin9);

// A text as the module shows it (on the canvas, in titles, dialogs and saved drawings): UTF-8
// as it is; a text that is not UTF-8 as a whole read as ISO-8859-15, the form read() gives, so
// that a name typed into read() and written back shows as it was typed.
std::string shownText(std::string_view text);

}  // namespace zib::detail
