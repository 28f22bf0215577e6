#include "shown_text.hpp"

#include <cstdint>
#include <cstdio>

namespace zib::grade {

namespace {

// The length of the UTF-8 character at the start of `text` and its code point; 0 for a byte
// that starts none (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t characterAt(std::string_view text, std::uint32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3fu);
    }
    return length;
}

bool acts(std::uint32_t code) {
    return code < 0x20 || code == 0x7f || (code >= 0x80 && code <= 0x9f) || code == 0x2028 ||
           code == 0x2029 || code == 0xfffe || code == 0xffff;
}

std::string escape(const char* form, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, form, value);
    return text;
}

}  // namespace

std::string shownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = characterAt(text, code);
        if (length == 0) {
            out += escape("\\x%02x", static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code < 0x80 && acts(code)) {
            out += escape("\\x%02x", code);
        } else if (acts(code)) {
            out += escape("\\u%04x", code);
        } else {
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return out;
}

std::string terminalJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    while (!json.empty()) {
        std::uint32_t code = 0;
        std::size_t length = characterAt(json, code);
        if (length == 0) {
            length = 1;  // nlohmann-json writes whole characters: this does not happen
        } else if (code >= 0x7f && acts(code)) {  // the layout's own line ends stay
            out += escape("\\u%04x", code);
            json.remove_prefix(length);
            continue;
        }
        out += json.substr(0, length);
        json.remove_prefix(length);
    }
    return out;
}

std::string shortened(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    const std::string_view cut = "...";
    std::size_t end = limit > cut.size() ? limit - cut.size() : 0;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0u) == 0x80u) {
        --end;  // not inside a character
    }
    return std::string(text.substr(0, end)) + std::string(cut);
}

}  // namespace zib::grade
