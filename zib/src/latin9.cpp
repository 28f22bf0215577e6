#include "latin9.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "utf8.hpp"

namespace zib::detail {

namespace {

// The eight places where ISO-8859-15 replaced a character of ISO-8859-1.
struct Replacement {
    char32_t character;
    unsigned char byte;
};
constexpr Replacement replacements[] = {
    {U'\u20AC', 0xA4}, {U'\u0160', 0xA6}, {U'\u0161', 0xA8}, {U'\u017D', 0xB4},
    {U'\u017E', 0xB8}, {U'\u0152', 0xBC}, {U'\u0153', 0xBD}, {U'\u0178', 0xBE},
};

std::optional<unsigned char> latin9Byte(char32_t character) {
    for (const Replacement& replacement : replacements) {
        if (replacement.character == character) {
            return replacement.byte;
        }
    }
    if (character > 0xFF) {
        return std::nullopt;
    }
    // The characters that gave their place away have no byte left.
    for (const Replacement& replacement : replacements) {
        if (replacement.byte == character) {
            return std::nullopt;
        }
    }
    return static_cast<unsigned char>(character);
}

[[noreturn]] void refuse(char32_t character, std::size_t position) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    throw EncodingError("Character " + std::string(code) + " at position " +
                        std::to_string(position) + " cannot be encoded in ISO-8859-15");
}

[[noreturn]] void refuseBytes(std::size_t offset) {
    throw EncodingError("Text is not valid UTF-8 at byte " + std::to_string(offset));
}

// Reads one character at `offset` and moves past it. Overlong forms are refused except C0 80,
// Tcl's own spelling of NUL.
char32_t nextCharacter(std::string_view utf8, std::size_t& offset) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byteAt(offset);
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    std::size_t length = 0;
    char32_t character = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, character = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, character = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, character = lead & 0x07, smallest = 0x10000;
    } else {
        refuseBytes(offset);
    }
    if (offset + length > utf8.size()) {
        refuseBytes(offset);
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char follower = byteAt(offset + i);
        if ((follower & 0xC0) != 0x80) {
            refuseBytes(offset);
        }
        character = (character << 6) | (follower & 0x3F);
    }
    const bool tclNul = length == 2 && character == 0;
    if ((character < smallest && !tclNul) || character > 0x10FFFF) {
        refuseBytes(offset);
    }
    offset += length;
    return character;
}

}  // namespace

std::string toLatin9(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t offset = 0;
    for (std::size_t position = 0; offset < utf8.size(); ++position) {
        const char32_t character = nextCharacter(utf8, offset);
        const std::optional<unsigned char> byte = latin9Byte(character);
        if (!byte) {
            refuse(character, position);
        }
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

std::string fromLatin9(std::string_view latin9) {
    std::string utf8;
    utf8.reserve(latin9.size() * 2);
    for (const char c : latin9) {
        char32_t character = static_cast<unsigned char>(c);
        for (const Replacement& replacement : replacements) {
            if (replacement.byte == character) {
                character = replacement.character;
            }
        }
        appendUtf8(utf8, character);
    }
    return utf8;
}

std::string shownText(std::string_view text) {
    return isUtf8(text) ? std::string(text) : fromLatin9(text);
}

}  // namespace zib::detail
