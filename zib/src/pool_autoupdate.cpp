// The pool property autoupdate: whether the agents show every step of their work. The grader's
// fast pace is the same switch, held off for every pool of the program.
#include "grading.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib {

bool Pool::_showssteps() const {
    return autoupdate_ && unseen_ == 0 && !detail::grading::fastPace();
}

void Pool::_showstep() {
    if (_showssteps()) {
        updateToolkit();
    } else if (detail::grading::handlersDue()) {
        // Timers and input still reach the program under the grader, but the window that the
        // program keeps drawing into is not redrawn each time.
        try {
            app_->handleEvents();
        } catch (const TkError&) {
            rethrowToolkitFailure();
        }
    }
}

void Pool::setautoupdate(bool autoupdate) {
    const bool wasOff = !autoupdate_;
    autoupdate_ = autoupdate;
    if (autoupdate && wasOff) {
        update();
    }
}

void Pool::update() {
    restack();
    const detail::CountedHandle<bool> alive = lifetime_.alive;
    updateToolkit();
    if (*alive && recentreDue_) {
        recentre();  // a "<Configure>" dropped meanwhile
    }
}

}  // namespace zib
