// Feeds arbitrary bytes to compare's drawing reader. Besides crashes, hangs, runaway memory and
// undefined behaviour (float-cast and signed overflow included), it checks what a teacher relies
// on for every drawing the reader takes: the drawing is the same as itself, and the overlay
// picture and every text as shown hold nothing that acts instead of showing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "comparison.hpp"
#include "drawing.hpp"
#include "message_lines.hpp"
#include "overlay_picture.hpp"
#include "shown_text.hpp"

namespace {

using namespace zib::grade;

// Whether the text shows as it is: shownText leaves it alone.
bool plain(std::string_view text) { return shownText(text) == text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!plain(shownText(bytes))) {
        std::abort();  // an escaped text is escaped once and for all
    }
    Drawing drawing;
    try {
        drawing = drawingFromText(bytes);
    } catch (const DrawingError& error) {
        const std::string_view reason = error.what();
        if (reason.empty() || reason.size() > 160 || !plain(reason)) {
            std::abort();  // one short line, whatever the file holds
        }
        return 0;
    }
    const Comparison itself = compare(drawing, drawing, {});
    if (!itself.equal() || itself.matchedShare != 1) {
        std::abort();
    }
    // What a pupil reads of all of it missing: within its lines, every difference named or
    // counted.
    const Comparison none = compare(drawing, Drawing{}, {});
    const MessageLines lines = messageLines(none, drawing, Drawing{}, 1.5);
    if (lines.lines.size() > MessageLimits::lines ||
        (lines.lines.size() < none.differences.size() && lines.counted == 0)) {
        std::abort();
    }
    // The picture, line by line, holds no control characters and no bytes that are no UTF-8.
    const std::string picture = overlayPicture(drawing, drawing, itself);
    std::string_view rest = picture;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (!plain(rest.substr(0, end))) {
            std::abort();
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return 0;
}
