#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zib::grade {

// The words of one command's line, read in order: options ("--name"), the value an option
// takes (the word after it) and the other words, the command's files. What cannot be read
// throws a UsageError that names the word.
class CommandLine {
  public:
    explicit CommandLine(const std::vector<std::string>& words) : words_(words) {}

    // Moves to the next word; false once all are read.
    bool next() { return ++at_ < words_.size(); }

    const std::string& word() const { return words_[at_]; }
    bool isOption() const { return word().rfind("--", 0) == 0; }

    // The word after the current option, which it takes as its value.
    const std::string& value();

    // The words after the current one; the line is then read to its end.
    std::vector<std::string> rest();

    // The current word as an option no command knows.
    [[noreturn]] void refuseOption() const;

  private:
    const std::vector<std::string>& words_;
    std::size_t at_ = static_cast<std::size_t>(-1);
};

}  // namespace zib::grade
