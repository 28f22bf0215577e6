#pragma once

#include <string>
#include <vector>

// The system's own message boxes, which the toolkit shows on Windows instead of a window of its
// own: tests find one by its title and answer it as a person would.
namespace zib::testing {

struct MessageBoxSeen {
    bool found = false;
    std::string text;                  // the message, as UTF-8
    std::vector<std::string> buttons;  // by Tk's names: "ok", "yes", "no", "cancel"
};

// Finds the open message box of this program titled `title`, reads what it shows and clicks
// its button `button` (one of Tk's names above).
MessageBoxSeen answerMessageBox(const std::string& title, const std::string& button);

}  // namespace zib::testing
