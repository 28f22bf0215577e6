// The operations of the pool, and input from outside (events, timers, the window manager).
#include <cmath>

#include "findings.hpp"
#include "op_kind.hpp"
#include "session.hpp"
#include "zib/color.hpp"

// From the module's test support: the window manager's close request, sent through the X server.
namespace zib::testing {
void sendCloseRequest(tk::App& app, const std::string& toplevel);
}

namespace zib::fuzz {

namespace {

// Event sequences that Tk can generate and that reach the module's bindings.
constexpr const char* generatedEvents[] = {
    "<KeyPress-Right>", "<KeyPress-a>",      "<KeyRelease-a>",    "<KeyPress-space>",
    "<Button-1>",       "<ButtonRelease-1>", "<Button-4>",        "<Button-5>",
    "<Motion>",         "<Button-3>",        "<KeyPress-Return>", "<<Virtual>>"};

constexpr const char* canvasSubcommands[] = {
    "create",    "delete", "raise", "lower", "move",  "itemconfigure", "coords", "bind",
    "configure", "find",   "bbox",  "type",  "scale", "addtag",        "dtag",   "itemcget"};

constexpr const char* itemTypes[] = {"line", "rectangle", "oval", "text", "polygon", "arc"};

int smallInt(double value) {
    return static_cast<int>(
        std::fmax(-100000.0, std::fmin(100000.0, std::isnan(value) ? 0 : value)));
}

std::string timerSequence(const Op& op) {
    static constexpr const char* modifiers[] = {"", "Control-", "Shift-", "Any-", "Alt-"};
    const long long ms = wholeNumber(op.num[0]) % 5;
    return std::string("<") + modifiers[op.who % std::size(modifiers)] + "Timer-" +
           std::to_string(ms < 0 ? -ms : ms) + ">";
}

}  // namespace

void Session::poolOp(const Op& op) {
    Pool& pool = *pool_;
    const int variant = op.flags & 7;
    switch (static_cast<OpKind>(op.kind)) {
        case OpKind::PoolSize:
            switch (variant % 5) {
                case 0:
                    pool.getwidth();
                    return;
                case 1:
                    pool.getheight();
                    return;
                case 2:
                    pool.getresolution();
                    return;
                case 3:
                    pool.getaction();
                    return;
                default:
                    pool.getzibs();
                    return;
            }
        case OpKind::PoolBgcolor:
            if (variant < 2) {
                pool.getbgcolor();
            } else {
                pool.setbgcolor(colorArgument(op));
            }
            return;
        case OpKind::PoolBgimage:
            if (variant < 2) {
                pool.getbgimage();
            } else if (variant < 6) {
                pool.setbgimage(op.text[0]);
            } else {
                pool.setbgimage(std::nullopt);
            }
            return;
        case OpKind::PoolTitle:
            if (variant < 2) {
                pool.gettitle();
            } else if (variant < 6) {
                pool.settitle(op.text[0]);
            } else {
                pool.seticon(op.text[0]);
            }
            return;
        case OpKind::PoolCursor:
            if (variant < 2) {
                pool.getcursor();
            } else {
                pool.setcursor(op.text[0]);
            }
            return;
        case OpKind::PoolClose:
            pool.close();
            return;
        case OpKind::PoolReady:
            hand_.arm(pool.app()->shared_from_this(), {.kind = Answer::CloseAll});
            try {
                pool.ready();
            } catch (...) {
                hand_.release();
                throw;
            }
            hand_.release();
            return;
        case OpKind::PoolCanvas:
            canvasOp(op);
            return;
        case OpKind::PoolListen: {
            const std::string seq = (op.flags & 0x08) ? timerSequence(op) : op.text[0];
            pool.listen(seq, handlerRunning(op), (op.flags & 0x80) != 0);
            return;
        }
        case OpKind::ColorConvert:
            switch (variant) {
                case 0:
                    Color::isvalid(colorArgument(op));
                    return;
                case 1:
                    Color::toRGB(colorArgument(op));
                    return;
                case 2:
                    Color::toRGBrel(colorArgument(op));
                    return;
                case 3:
                    Color::toRGBstr(colorArgument(op));
                    return;
                case 4:
                    Color::toRGBstr(wholeNumber(op.num[0]), op.num[1], wholeNumber(op.num[2]));
                    return;
                default:
                    Color::_toRGB(colorArgument(op));
                    return;
            }
        default:
            return;
    }
}

void Session::canvasOp(const Op& op) {
    Pool& pool = *pool_;
    const char* sub = canvasSubcommands[op.who % std::size(canvasSubcommands)];
    // An item of the program's own, or any word: never an agent's shape or trace to delete,
    // which would break what the agent knows of its items behind its back.
    tk::Word target = (op.flags & 0x08) || ownItems_.empty()
                          ? tk::Word(op.text[1])
                          : tk::Word(ownItems_[op.who % ownItems_.size()]);
    std::vector<tk::Word> words{sub};
    const std::string_view name = sub;
    if (name == "create") {
        words.emplace_back(itemTypes[(op.flags >> 4) % std::size(itemTypes)]);
        for (double value : op.num) {
            words.emplace_back(value);
        }
        words.emplace_back(op.num[0] + 10);
        if (op.flags & 0x04) {
            words.emplace_back(op.text[0]);
            words.emplace_back(op.text[1]);
        }
    } else if (name == "delete") {
        if (ownItems_.empty()) {
            return;
        }
        words.emplace_back(ownItems_[op.who % ownItems_.size()]);
    } else if (name == "configure") {
        words.emplace_back(op.text[0]);
        words.emplace_back(op.text[1]);
    } else {
        words.push_back(std::move(target));
        if (op.flags & 0x04) {
            words.emplace_back(op.text[0]);
        }
        if (op.flags & 0x02) {
            words.emplace_back(op.num[0]);
            words.emplace_back(op.num[1]);
        }
    }
    restacked_ = true;
    const tk::Obj result = pool.canvas(words);
    if (name == "create") {
        ownItems_.push_back(result.toInt());
    }
}

void Session::inputOp(const Op& op) {
    Pool& pool = *pool_;
    const std::shared_ptr<tk::App> app = pool.app()->shared_from_this();
    switch (static_cast<OpKind>(op.kind)) {
        case OpKind::Update:
            switch (op.flags & 7) {
                case 4:
                    pool.update();
                    return;
                case 5:
                    pool.setautoupdate(!pool.getautoupdate());
                    return;
                default:
                    app->update();
                    return;
            }
        case OpKind::GenerateEvent: {
            const std::string seq = (op.flags & 0x08)
                                        ? generatedEvents[op.who % std::size(generatedEvents)]
                                        : op.text[0];
            if (seq.find("Key") != std::string::npos) {
                app->call({"focus", "-force", pool.path()});
            }
            std::vector<tk::Word> words{"event", "generate", pool.path(), seq};
            if (op.flags & 0x10) {
                words.insert(words.end(), {"-x", smallInt(op.num[0]), "-y", smallInt(op.num[1])});
            }
            if (op.flags & 0x20) {
                words.insert(words.end(), {"-keysym", op.text[1]});
            }
            if (op.flags & 0x40) {
                words.insert(words.end(), {"-delta", smallInt(op.num[2])});
            }
            if (op.flags & 0x80) {
                words.insert(words.end(), {"-when", "tail"});
            }
            app->call(words);
            return;
        }
        case OpKind::CloseRequest:
            if (pool.standalone()) {
                testing::sendCloseRequest(
                    *app, pool.app()->call({"winfo", "toplevel", pool.path()}).str());
            }
            return;
        default:
            return;
    }
}

}  // namespace zib::fuzz
