// What the module does for a grader besides pacing: scripted input after ready(), answers to
// dialogs, and the saved drawing. All input goes through Tk's own event path, as a person's
// would: events generated on the widget under the point, or on the focused canvas.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "file_replace.hpp"
#include "grading.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail::grading {

namespace {

struct Progress {
    bool saved = false;
    bool exitWatched = false;
    std::vector<Pool*> pools;  // the pools with a window of their own, in the order made
    std::size_t nextAnswer = 0;
    std::string notes;
    std::vector<tk::Command> answerers;  // each lives while Tk may still call it
};

Progress& progress() {
    static Progress state;
    return state;
}

void note(const std::string& line) {
    Progress& state = progress();
    state.notes += line + "\n";
    if (!plan()->report.empty()) {
        platform::replaceFile(plan()->report, state.notes);  // a report that fails says nothing
    }
}

// Lets the program handle everything that is pending, as the event loop would, and brings the
// window up to date with what the program drew unseen.
void settle(Pool& pool) { pool.update(); }

void save(Pool& pool) {
    const GradingPlan& current = *plan();
    try {
        pool.save(current.drawing);
    } catch (const std::exception& error) {
        note(std::string("failed ") + error.what());
        return;
    }
    progress().saved = true;
    if (!current.picture.empty()) {
        try {
            pool.save(current.picture);
        } catch (const std::exception& error) {
            note(std::string("failed ") + error.what());
        }
    }
    note("saved");
    showWindowToGrader(pool);
}

// A press and release of the first mouse button on a button widget, the pointer having come in
// first: what a person's click does, so that the widget's own bindings decide.
void press(tk::App& app, const std::string& button) {
    app.call({"event", "generate", button, "<Enter>"});
    app.call({"event", "generate", button, "<ButtonPress-1>"});
    app.call({"event", "generate", button, "<ButtonRelease-1>"});
}

void giveKey(Pool& pool, const std::string& key) {
    tk::App& app = *pool.app();
    app.call({"focus", "-force", pool.path()});
    // The key symbol holds letters, digits and underscores only: the sequence names one key.
    const std::string pressed = "<KeyPress-" + key + ">";
    const std::string released = "<KeyRelease-" + key + ">";
    app.call({"event", "generate", pool.path(), pressed});
    app.call({"event", "generate", pool.path(), released});
}

// A click goes to whatever lies at the point: the canvas, or a push button on it.
void giveClick(Pool& pool, const GradingPlan::Input& click) {
    tk::App& app = *pool.app();
    const std::string& canvas = pool.path();
    const long long x = static_cast<long long>(pool._dx() + click.x);
    const long long y = static_cast<long long>(pool._dy() - click.y);
    const long long rootX = app.call({"winfo", "rootx", canvas}).toInt() + x;
    const long long rootY = app.call({"winfo", "rooty", canvas}).toInt() + y;
    std::string target = app.call({"winfo", "containing", rootX, rootY}).str();
    const bool onCanvas = target.empty() || target == canvas;
    if (onCanvas) {
        target = canvas;
    } else {
        app.call({"event", "generate", target, "<Enter>"});
    }
    const long long localX = onCanvas ? x : rootX - app.call({"winfo", "rootx", target}).toInt();
    const long long localY = onCanvas ? y : rootY - app.call({"winfo", "rooty", target}).toInt();
    const std::string pressed = "<ButtonPress-" + std::to_string(click.button) + ">";
    const std::string released = "<ButtonRelease-" + std::to_string(click.button) + ">";
    app.call({"event", "generate", target, pressed, "-x", localX, "-y", localY});
    app.call({"event", "generate", target, released, "-x", localX, "-y", localY});
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool exists(tk::App& app, const std::string& path) {
    return app.call({"winfo", "exists", path}).toBool();
}

// The dialog holding the grab: the module's text input (with an entry) or Tk's message box
// (with buttons named after their answers).
void answer(tk::App& app, const std::string& dialog) {
    Progress& state = progress();
    const std::vector<std::string>& answers = plan()->answers;
    const bool answered = state.nextAnswer < answers.size();
    const std::string title = app.call({"wm", "title", dialog}).str();
    if (exists(app, dialog + ".entry")) {
        if (!answered) {
            note("unanswered " + title);
            press(app, dialog + ".cancel");
            return;
        }
        const std::string entry = dialog + ".entry";
        app.call({entry, "insert", "end", answers[state.nextAnswer++]});
        press(app, dialog + ".ok");
        return;
    }
    std::vector<std::string> yes, no;
    for (const char* name : {"yes", "ok"}) {
        if (exists(app, dialog + "." + name)) {
            yes.push_back(dialog + "." + name);
        }
    }
    for (const char* name : {"no", "cancel"}) {
        if (exists(app, dialog + "." + name)) {
            no.push_back(dialog + "." + name);
        }
    }
    if (no.empty()) {
        if (!yes.empty()) {
            press(app, yes.front());  // a notice asks nothing: it takes no answer
        }
        return;
    }
    bool positive = false;
    if (answered) {
        const std::string given = lowerCase(answers[state.nextAnswer++]);
        positive = given == "yes" || given == "ok";
    } else {
        note("unanswered " + title);
    }
    press(app, positive && !yes.empty() ? yes.front() : no.front());
}

}  // namespace

bool takeOverReady(Pool& pool) {
    if (plan() == nullptr || !pool.standalone()) {
        return false;
    }
    note("ready");
    tk::App& app = *pool.app();
    // An input that fails is noted and the next one given: the drawing is saved in any case.
    auto attempt = [&](auto&& step) {
        try {
            step();
        } catch (const std::exception& error) {
            note(std::string("failed ") + error.what());
        }
    };
    attempt([&] { settle(pool); });
    for (const GradingPlan::Input& input : plan()->inputs) {
        attempt([&] {
            if (input.kind == GradingPlan::Input::Kind::key) {
                giveKey(pool, input.key);
            } else {
                giveClick(pool, input);
            }
            settle(pool);
        });
    }
    // A handler may have closed the window, which saved it; a pool shown after another one
    // that was saved is saved again, the grader keeping the last.
    if (app.hasMainWindow() && exists(app, pool.path())) {
        attempt([&] { save(pool); });
    }
    // As when a person closes the window: ready() returns.
    if (app.hasMainWindow()) {
        app.call({"destroy", "."});
    }
    return true;
}

namespace {

// A program that calls exit() leaves its pools standing, their destructors never run: the
// first whose window is still open is saved on the way out, as it stands.
void savedAtExit() {
    const std::vector<Pool*> pools = progress().pools;
    for (Pool* pool : pools) {
        poolEnding(*pool);
    }
}

}  // namespace

void poolMade(Pool& pool) noexcept {
    if (plan() == nullptr || !pool.standalone()) {
        return;
    }
    // Made before the handler is registered, so that they are still there when it runs.
    Progress& state = progress();
    try {
        state.pools.push_back(&pool);
    } catch (...) {
        return;  // then it is saved when its window goes, as before
    }
    if (!state.exitWatched) {
        state.exitWatched = true;
        std::atexit(savedAtExit);
    }
}

void poolEnding(Pool& pool) noexcept {
    try {
        if (plan() == nullptr) {
            return;
        }
        std::erase(progress().pools, &pool);
        if (progress().saved || !pool.standalone()) {
            return;
        }
        tk::App* app = pool.app();
        if (app && app->hasMainWindow() && exists(*app, pool.path())) {
            save(pool);
        }
    } catch (...) {
        // A pool that goes cannot be saved any more: nothing was saved.
    }
}

void answerComingDialog(tk::App& app) {
    if (plan() == nullptr) {
        return;
    }
    // Looked for until it holds the grab, which a dialog takes once it waits for its answer.
    Progress& state = progress();
    auto script = std::make_shared<tk::Obj>();
    state.answerers.push_back(app.createCommand([&app, script](auto) {
        const std::string grabbed = app.call({"grab", "current"}).str();
        if (grabbed.empty() || !app.call({"winfo", "viewable", grabbed}).toBool()) {
            app.call({"after", 10, *script});
            return;
        }
        answer(app, grabbed);
    }));
    *script = app.storedScript(state.answerers.back());
    app.call({"after", "idle", *script});
}

}  // namespace zib::detail::grading
