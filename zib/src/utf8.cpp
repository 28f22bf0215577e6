#include "utf8.hpp"

namespace zib::detail {

std::size_t utf8Length(std::string_view text, char32_t* code) {
    if (text.empty()) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    const bool shortest =
        length <= 2 || (length == 3 && value >= 0x800) || (length == 4 && value >= 0x10000);
    const bool character = value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (!shortest || !character) {
        return 0;
    }
    if (code) {
        *code = value;
    }
    return length;
}

void skipBrokenSequence(std::string_view& text) {
    text.remove_prefix(1);
    while (!text.empty() && (static_cast<unsigned char>(text.front()) & 0xC0) == 0x80) {
        text.remove_prefix(1);
    }
}

}  // namespace zib::detail
