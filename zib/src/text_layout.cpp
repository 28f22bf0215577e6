#include "text_layout.hpp"

#include <algorithm>

namespace zib::detail {

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// ASCII white space other than line ends and tabs, which have lines and stops of their own.
bool isBlank(char c) { return c == ' ' || c == '\f' || c == '\v'; }

std::size_t nextCharacter(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        ++at;
    }
    return at;
}

struct Fit {
    std::size_t bytes = 0;
    int width = 0;
};

// The longest start of `piece` no wider than `room` (none: any width), ending at a word's end
// where one does; with `atLeastOne`, at least one character even where none fits.
Fit measureFitting(std::string_view piece, int room, bool atLeastOne,
                   const std::function<int(std::string_view)>& measure) {
    const int whole = measure(piece);
    if (room < 0 || whole <= room) {
        return {piece.size(), whole};
    }
    Fit best;
    for (std::size_t end = 1; end < piece.size(); ++end) {
        if (isBlank(piece[end]) && !isBlank(piece[end - 1])) {
            const int width = measure(piece.substr(0, end));
            if (width > room) {
                break;
            }
            best = {end, width};
        }
    }
    if (best.bytes > 0 || !atLeastOne) {
        return best;
    }
    // No word fits whole: the word is cut where the room ends, after one character at least.
    for (std::size_t end = 0; end < piece.size();) {
        const std::size_t next = nextCharacter(piece, end);
        const int width = measure(piece.substr(0, next));
        if (width > room && best.bytes > 0) {
            break;
        }
        best = {next, width};
        if (width > room) {
            break;
        }
        end = next;
    }
    return best;
}

}  // namespace

TextLayout layoutText(std::string_view text, int wrapLength, Justify justify, int tabWidth,
                      const std::function<int(std::string_view)>& measure) {
    TextLayout layout;
    std::vector<int> lineWidths;
    const int room = wrapLength > 0 ? wrapLength : -1;
    const int stop = std::max(tabWidth, 1);
    int x = 0;
    int line = 0;
    bool atLeastOne = true;
    bool endedWithLineEnd = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t special = at;
        while (special < text.size() && !isLineEnd(text[special]) && text[special] != '\t') {
            ++special;
        }
        endedWithLineEnd = false;
        bool lineEnds = true;
        if (at < special) {
            const Fit fit = measureFitting(text.substr(at, special - at), room < 0 ? -1 : room - x,
                                           atLeastOne, measure);
            atLeastOne = false;
            if (fit.bytes > 0) {
                layout.chunks.push_back({std::string(text.substr(at, fit.bytes)), x, line});
                at += fit.bytes;
                x += fit.width;
            }
        }
        if (at == special && special < text.size()) {
            if (text[at] == '\t') {
                x += stop;
                x -= x % stop;
                ++at;
                atLeastOne = false;
                lineEnds = !(at < text.size() && (room < 0 || x <= room));
                if (!lineEnds) {
                    continue;
                }
            } else {
                ++at;
                endedWithLineEnd = true;
            }
        }
        if (!endedWithLineEnd) {
            while (at < text.size() && isBlank(text[at])) {
                ++at;  // the blanks where a line breaks take no room
            }
        }
        atLeastOne = true;
        layout.width = std::max(layout.width, x);
        lineWidths.push_back(x);
        x = 0;
        ++line;
    }
    if (endedWithLineEnd) {
        lineWidths.push_back(0);
        ++line;
    }
    layout.lines = std::max(line, 1);
    for (TextChunk& chunk : layout.chunks) {
        const int extra = layout.width - lineWidths[static_cast<std::size_t>(chunk.line)];
        chunk.x += justify == Justify::center ? extra / 2 : justify == Justify::right ? extra : 0;
    }
    return layout;
}

}  // namespace zib::detail
