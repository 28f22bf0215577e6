#include "kept_output.hpp"

#include <algorithm>
#include <cstdio>

namespace zib::grade {

namespace {

// The shown end of `all`: from a line start, where there is one within it.
std::string_view shownEnd(std::string_view all) {
    if (all.size() <= KeptOutput::shownBytes) {
        return all;
    }
    std::string_view end = all.substr(all.size() - KeptOutput::shownBytes);
    const std::size_t lineEnd = end.find('\n');
    if (lineEnd != std::string_view::npos && lineEnd + 1 < end.size()) {
        end.remove_prefix(lineEnd + 1);
    }
    return end;
}

// A control character, also one in its UTF-8 form (U+0080 to U+009F), which some terminals obey.
std::size_t controlLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f) {
        return 1;
    }
    if (byte == 0xc2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        return next >= 0x80 && next <= 0x9f ? 2 : 0;
    }
    return 0;
}

}  // namespace

void KeptOutput::append(std::string_view bytes) {
    total_ += bytes.size();
    if (head_.size() < keptBytes) {
        const std::size_t taken = std::min(bytes.size(), keptBytes - head_.size());
        head_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
    }
    tail_.append(bytes.size() > keptBytes ? bytes.substr(bytes.size() - keptBytes) : bytes);
    if (tail_.size() > 2 * keptBytes) {  // trimmed now and then, not at every piece
        tail_.erase(0, tail_.size() - keptBytes);
    }
}

std::string KeptOutput::ending() const {
    // Without a gap the start and the end are one text, which may hold the shown part across.
    return total_ == head_.size() + tail_.size() ? head_ + tail_ : tail_;
}

bool KeptOutput::contains(std::string_view text) const {
    return head_.find(text) != std::string::npos || ending().find(text) != std::string::npos;
}

std::string KeptOutput::shown() const {
    const std::string all = ending();
    const std::string_view end = shownEnd(all);
    std::string text;
    for (std::size_t at = 0; at < end.size(); ++at) {
        if (const std::size_t length = controlLength(end, at)) {
            for (std::size_t i = 0; i < length; ++i) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x",
                              static_cast<unsigned char>(end[at + i]));
                text += escaped;
            }
            at += length - 1;
        } else {
            text += end[at];
        }
    }
    return text;
}

std::uint64_t KeptOutput::notShown() const {
    const std::string all = ending();
    return total_ - shownEnd(all).size();
}

}  // namespace zib::grade
