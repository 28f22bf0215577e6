#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a learner's program writes on standard output or standard error, kept within a bound: its
// first and its last `keptBytes` bytes, the rest only counted, so that a program writing without
// end costs the grader no more memory than that.
namespace zib::grade {

class KeptOutput {
  public:
    // How much of each end is kept.
    static constexpr std::size_t keptBytes = 64 * 1024;
    // How much of the end is shown in a report.
    static constexpr std::size_t shownBytes = 4 * 1024;

    void append(std::string_view bytes);

    // Everything written, in bytes.
    std::uint64_t total() const { return total_; }
    // Whether `text` occurs in what is kept (the start or the end).
    bool contains(std::string_view text) const;
    // What a report shows: the last lines, at most shownBytes of them, each control character
    // but the line end written as \xNN, so that nothing of it acts on a terminal; and how many
    // bytes before them are not shown.
    std::string shown() const;
    std::uint64_t notShown() const;

  private:
    // The end as kept, with the start before it where nothing between them was dropped.
    std::string ending() const;

    std::string head_;
    std::string tail_;  // the last bytes after head_, at most keptBytes of them
    std::uint64_t total_ = 0;
};

}  // namespace zib::grade
