#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace blokwerk::bestenliste {

// One line of output, put together in a buffer of its own before it joins the whole text: a list
// of a hundred thousand games writes more than a million numbers, and none of them needs a string
// of its own. A line holds at most a few dozen numbers and names.
class Zeilenpuffer {
  public:
    // Both cut what no longer fits rather than write past the buffer; no line comes near it.
    void anfuegen(std::string_view text) {
        text = text.substr(0, puffer_.size() - laenge_);
        std::copy(text.begin(), text.end(), puffer_.data() + laenge_);
        laenge_ += text.size();
    }
    void zahl(std::int64_t wert) {
        laenge_ = static_cast<std::size_t>(
            std::to_chars(puffer_.data() + laenge_, puffer_.data() + puffer_.size(), wert).ptr -
            puffer_.data());
    }
    std::size_t laenge() const { return laenge_; }
    std::string_view text() const { return {puffer_.data(), laenge_}; }

  private:
    std::array<char, 1024> puffer_;
    std::size_t laenge_ = 0;
};

}  // namespace blokwerk::bestenliste
