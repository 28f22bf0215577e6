/*
 * Reads the words through one forward-moving position, so a word taken as a value is not met again
 * by next().
 */
#include "command_line.hpp"

#include "shown_text.hpp"
#include "usage_error.hpp"

namespace zib::grade {

const std::string& CommandLine::value() {
    // Checked before moving, so the message still names the option.
    if (at_ + 1 >= words_.size()) {
        throw UsageError(word() + " needs a value");
    }
    return words_[++at_];
}

std::vector<std::string> CommandLine::rest() {
    std::vector<std::string> after(words_.begin() + static_cast<std::ptrdiff_t>(at_) + 1,
                                   words_.end());
    at_ = words_.size();
    return after;
}

void CommandLine::refuseOption() const {
    throw UsageError("unknown option \"" + shortened(shownText(word()), 40) + "\"");
}

}  // namespace zib::grade
