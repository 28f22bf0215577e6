#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reading and writing UTF-8: for the saved forms that hold text (the vector picture, the drawing
// as data), what is no well-formed UTF-8 must not reach them as it is.
namespace zib::detail {

inline constexpr std::string_view utf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`, with its code point in
// `code`; 0 for anything else: a stray or missing continuation byte, an overlong form (Tcl's
// encoded NUL among them), a surrogate, a code point beyond U+10FFFF.
std::size_t utf8Length(std::string_view text, char32_t* code = nullptr);

// Drops the first byte of a broken sequence and the continuation bytes that follow it.
void skipBrokenSequence(std::string_view& text);

// Whether all of `text` is well-formed UTF-8, as utf8Length() reads it.
bool isUtf8(std::string_view text);

// Appends the UTF-8 form of the code point `code`, which must be a character (at most U+10FFFF,
// no surrogate).
void appendUtf8(std::string& out, char32_t code);

}  // namespace zib::detail
