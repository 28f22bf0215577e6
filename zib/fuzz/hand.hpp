#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zib/tk/app.hpp"

namespace zib::fuzz {

// How the hand answers a modal dialog, or ends an event loop.
struct Answer {
    enum Kind { Ok, Cancel, ReturnKey, Escape, DestroyDialog, CloseOwner, CloseAll };
    Kind kind = Ok;
    std::string typed;  // what goes into the input dialog's entry first
    int button = 0;     // which button of a message box
};

// The armed timer that answers modal dialogs as a person would, so that no operation of the
// program waits for one: armed before the operation that opens a dialog (or runs the event
// loop), it looks every millisecond for the newest open dialog and answers it the way the
// program chose. Dialogs opened inside a dialog's loop are answered first, like a person would.
class Hand {
  public:
    explicit Hand(std::function<void()> closeOwner) : closeOwner_(std::move(closeOwner)) {}
    ~Hand();
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // Kept armed until the matching release, the newest answer first.
    void arm(const std::shared_ptr<tk::App>& app, Answer answer);
    void release();

  private:
    void schedule();
    void tick();
    void answerDialog(const std::string& dialog, const Answer& answer);

    std::function<void()> closeOwner_;
    std::shared_ptr<tk::App> app_;
    tk::Command tick_;
    std::string timer_;
    std::vector<Answer> answers_;
    std::string lastDialog_;  // the dialog answered last, and how often
    int attempts_ = 0;
};

}  // namespace zib::fuzz
