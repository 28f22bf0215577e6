#include "report_text.hpp"

#include <cmath>
#include <cstdio>

namespace zib::grade {

namespace {

// The length of the UTF-8 character that starts at `i`, or 0 when none starts there.
std::size_t characterLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    std::size_t length = 0;
    unsigned int lowest = 0;
    if (first < 0x80) {
        return 1;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2;
        lowest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        lowest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    unsigned int code = first & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

constexpr std::string_view replacement = "\xEF\xBF\xBD";

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = characterLength(text, i);
        if (length == 0) {
            valid += replacement;
            ++i;
        } else {
            valid += text.substr(i, length);
            i += length;
        }
    }
    return valid;
}

std::string markupEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : validUtf8(text)) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
                    escaped += replacement;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string oneLine(std::string_view text) {
    std::string line = validUtf8(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return line;
}

std::vector<std::string> firstLines(std::string_view text, std::size_t most) {
    std::vector<std::string> lines;
    std::size_t more = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line = oneLine(text.substr(start, end - start));
        start = end + 1;
        if (line.find_first_not_of(' ') == std::string::npos) {
            continue;
        }
        if (lines.size() < most) {
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        } else {
            ++more;
        }
    }
    if (more > 0) {
        lines.push_back("(and " + std::to_string(more) + " more lines)");
    }
    return lines;
}

namespace {

std::string decimalsText(double value, int decimals) {
    char text[48];
    const double scale = std::pow(10.0, decimals);
    std::snprintf(text, sizeof text, "%.*f", decimals, std::round(value * scale) / scale);
    std::string shown = text;
    while (shown.back() == '0') {
        shown.pop_back();
    }
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown == "-0" ? "0" : shown;
}

}  // namespace

std::string pointsText(double value) { return decimalsText(value, 2); }

std::string shareText(double share) { return decimalsText(share, 3); }

std::string pointsPhrase(double points) {
    return pointsText(points) + (pointsText(points) == "1" ? " point" : " points");
}

std::string scorePhrase(double score, double points) {
    return pointsText(score) + " of " + pointsPhrase(points);
}

}  // namespace zib::grade
