#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where the toolkit puts the pieces of a text on the screen: broken into lines at line ends
// and, given a wrap length, between words; tabs on stops; each line justified in the widest.
// The saved picture places its texts by this, so that they stand where the window shows them.
namespace zib::detail {

enum class Justify { left, center, right };

struct TextChunk {
    std::string text;
    int x = 0;     // from the layout's left edge
    int line = 0;  // counted from 0 at the top
};

struct TextLayout {
    std::vector<TextChunk> chunks;
    int width = 0;
    int lines = 1;
};

// `measure` gives the width in pixels of a piece of text in the font; `tabWidth` is the
// distance of the font's tab stops. A wrap length of 0 or less breaks at line ends only.
TextLayout layoutText(std::string_view text, int wrapLength, Justify justify, int tabWidth,
                      const std::function<int(std::string_view)>& measure);

}  // namespace zib::detail
