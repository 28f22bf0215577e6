#include "hand.hpp"

#include "findings.hpp"
#include "windows.hpp"

namespace zib::fuzz {

Hand::~Hand() {
    answers_.clear();
    try {
        if (!timer_.empty() && app_) {
            app_->call({"after", "cancel", timer_});
        }
    } catch (const TkError&) {
    }
}

void Hand::arm(const std::shared_ptr<tk::App>& app, Answer answer) {
    if (app != app_) {
        app_ = app;
        timer_.clear();
        tick_ = app_->createCommand([this](auto) { tick(); });
    }
    answers_.push_back(std::move(answer));
    if (timer_.empty()) {
        schedule();
    }
}

void Hand::release() {
    if (!answers_.empty()) {
        answers_.pop_back();
    }
    if (answers_.empty() && !timer_.empty()) {
        try {
            app_->call({"after", "cancel", timer_});
        } catch (const TkError&) {
        }
        timer_.clear();
    }
}

void Hand::schedule() {
    try {
        timer_ = app_->call({"after", 1, app_->storedScript(tick_)}).str();
    } catch (const TkError&) {
        timer_.clear();  // the application is gone, and with it every dialog
    }
}

void Hand::tick() {
    timer_.clear();
    if (answers_.empty() || !app_->hasMainWindow()) {
        return;
    }
    const Answer answer = answers_.back();
    documentedOutcome("answering a dialog", [&] {
        if (answer.kind == Answer::CloseAll) {
            app_->call({"destroy", "."});
            return;
        }
        std::string newest;
        for (const std::string& window : toplevelWindows(*app_)) {
            if (app_->call({"winfo", "class", window}).str() == "Dialog") {
                newest = window;
            }
        }
        if (newest.empty()) {
            return;
        }
        // An answer that did not end the dialog (closing an embedded pool does nothing) gives
        // way to taking the dialog away, as a person would in the end.
        Answer given = answer;
        if (newest == lastDialog_ && ++attempts_ > 3) {
            given.kind = Answer::DestroyDialog;
        } else if (newest != lastDialog_) {
            lastDialog_ = newest;
            attempts_ = 1;
        }
        answerDialog(newest, given);
    });
    if (!answers_.empty() && timer_.empty()) {
        schedule();
    }
}

void Hand::answerDialog(const std::string& dialog, const Answer& answer) {
    const std::string entry = childOfClass(*app_, dialog, "Entry");
    switch (answer.kind) {
        case Answer::Ok:
        case Answer::Cancel: {
            if (!entry.empty()) {
                app_->call({entry, "insert", "end", answer.typed});
                const std::string button = childOfClass(
                    *app_, dialog, "Button", answer.kind == Answer::Ok ? "OK" : "Cancel");
                if (!button.empty()) {
                    app_->call({button, "invoke"});
                }
                return;
            }
            // A message box: the chosen one of its buttons.
            const std::vector<tk::Obj> children =
                app_->call({"winfo", "children", dialog}).elements();
            std::vector<std::string> buttons;
            for (const tk::Obj& child : children) {
                if (app_->call({"winfo", "class", child}).str() == "Button") {
                    buttons.push_back(child.str());
                }
            }
            if (!buttons.empty()) {
                app_->call(
                    {buttons[static_cast<std::size_t>(answer.button) % buttons.size()], "invoke"});
            }
            return;
        }
        case Answer::ReturnKey:
        case Answer::Escape: {
            const std::string target = entry.empty() ? dialog : entry;
            app_->call({"focus", "-force", target});
            app_->call(
                {"event", "generate", target,
                 answer.kind == Answer::ReturnKey ? "<KeyPress-Return>" : "<KeyPress-Escape>"});
            return;
        }
        case Answer::DestroyDialog:
            app_->call({"destroy", dialog});
            return;
        case Answer::CloseOwner:
            closeOwner_();
            return;
        case Answer::CloseAll:
            return;
    }
}

}  // namespace zib::fuzz
