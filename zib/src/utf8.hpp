#pragma once

#include <cstddef>
#include <string_view>

// Reading UTF-8 for the saved forms that hold text (the vector picture, the drawing as data):
// what is no well-formed UTF-8 must not reach them as it is.
namespace zib::detail {

inline constexpr std::string_view utf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`, with its code point in
// `code`; 0 for anything else: a stray or missing continuation byte, an overlong form (Tcl's
// encoded NUL among them), a surrogate, a code point beyond U+10FFFF.
std::size_t utf8Length(std::string_view text, char32_t* code = nullptr);

// Drops the first byte of a broken sequence and the continuation bytes that follow it.
void skipBrokenSequence(std::string_view& text);

}  // namespace zib::detail
