#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts that came from a learner's drawing or program, made safe to show to a person: on a
// terminal, in a report, in the overlay picture. A text can hold anything, so what would act
// instead of showing (a line end, an escape sequence that recolours or moves the cursor) is
// written as its escape, visibly.
namespace zib::grade {

// The text with each character that acts rather than shows written as an escape: "\n", "\r",
// "\t", "\x1b" for the other controls of ASCII and DEL, "\u0085" for the controls of Latin-1,
// the line and paragraph separators and the two non-characters U+FFFE and U+FFFF, and "\xff"
// for each byte that is not part of a UTF-8 character. Everything else stays as it is.
std::string shownText(std::string_view text);

// A JSON document as nlohmann-json writes it (control characters of ASCII already escaped),
// with the characters it leaves raw that a terminal may act on (DEL, the controls of Latin-1,
// the line and paragraph separators) escaped as "\u007f" and so on. Its meaning is unchanged.
std::string terminalJson(std::string_view json);

// At most `limit` bytes of the text, cut before a character and ended by "..." where cut.
std::string shortened(std::string_view text, std::size_t limit);

}  // namespace zib::grade
