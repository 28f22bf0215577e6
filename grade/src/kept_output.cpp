#include "kept_output.hpp"

#include <algorithm>
#include <cstdio>

#include "shown_text.hpp"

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
    std::string_view end = shownEnd(all);
    std::string text;
    while (!end.empty()) {  // line by line, each line end kept as it is
        const std::size_t lineEnd = std::min(end.find('\n'), end.size());
        text += shownText(end.substr(0, lineEnd));
        if (lineEnd < end.size()) {
            text += '\n';
        }
        end.remove_prefix(std::min(lineEnd + 1, end.size()));
    }
    return text;
}

std::uint64_t KeptOutput::notShown() const {
    const std::string all = ending();
    return total_ - shownEnd(all).size();
}

}  // namespace zib::grade
