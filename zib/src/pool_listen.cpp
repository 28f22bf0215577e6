#include <exception>
#include <iostream>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "handler_context.hpp"
#include "key_symbol_hint.hpp"
#include "pool_listeners.hpp"
#include "pool_toolkit_state.hpp"
#include "timer_sequence.hpp"
#include "zib/constants.hpp"
#include "zib/pool.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

TkEventFields fieldsOf(std::span<const tk::Obj> args) {
    auto field = [&](std::size_t index) {
        return index < args.size() ? args[index].str() : std::string("??");
    };
    return {.type = field(0),
            .keysym = field(1),
            .button = field(2),
            .character = field(3),
            .delta = field(4),
            .x = field(5),
            .y = field(6),
            .time = field(7)};
}

}  // namespace

Pool::Listeners& Pool::listeners() {
    if (!listeners_) {
        listeners_ = detail::CountedHandle<Listeners>::make(*app_, root_);
    }
    return *listeners_;
}

void Pool::listen(const std::string& seq, PoolHandler func, bool add) {
    tk::wholeText(seq);  // before a binding or timer is made: the wheel makes two of them
    requireWindow();     // a timer needs no window, but a closed pool has no handlers to run
    constexpr std::string_view wheel = "MouseWheel";
    if (seq == "<Close>") {
        listenClose(std::move(func));
    } else if (OS_LINUX && seq.find(wheel) != std::string::npos) {
        // X11 reports the wheel as presses of buttons 4 (up) and 5 (down).
        std::string up = seq, down = seq;
        replaceAll(up, wheel, "Button-4");
        replaceAll(down, wheel, "Button-5");
        bindOnCanvas(seq, {up, down}, std::move(func), add);
    } else if (seq.find("Timer") != std::string::npos) {
        listenTimer(seq, std::move(func));
    } else {
        const bool handled = static_cast<bool>(func);
        bindOnCanvas(seq, {seq}, std::move(func), add);
        if (handled && listeners().hinted.insert(seq).second) {
            if (std::optional<std::string> hint = detail::keySymbolHint(*app_, seq)) {
                std::cerr << "zib: " << *hint << std::endl;
            }
        }
    }
}

void Pool::listenClose(PoolHandler func) {
    // Without a handler the close button does nothing: an empty protocol script would bring
    // back Tk's default, which destroys the window.
    const PoolEvent record{.type = "Close"};
    tk::Command command = app_->createCommand(
        [func = std::move(func), record](auto) {
            if (func) {
                func(record);
            }
        },
        [](auto) { return detail::handlerContext("<Close>"); });
    call({"wm", "protocol", root_, "WM_DELETE_WINDOW", app_->storedScript(command)});
    listeners().close = std::move(command);  // the protocol names the new one now
}

void Pool::bindOnCanvas(const std::string& seq, const std::vector<std::string>& seqs,
                        PoolHandler func, bool add) {
    tk::Command command;
    std::string script;  // empty: unbind
    if (func) {
        command = app_->createCommand(
            [this, func = std::move(func)](std::span<const tk::Obj> args) {
                _eventhandler(fieldsOf(args), func);
            },
            [seq](std::span<const tk::Obj> args) {
                return detail::handlerContext(seq, fieldsOf(args).type);
            });
        // The fields that fieldsOf() reads, in this order.
        const tk::Obj stored =
            app_->storedScript(command, {"%T", "%K", "%b", "%A", "%D", "%x", "%y", "%t"});
        // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about "+" + text, and
        // about assigning "+" as well.
        if (add) {
            script.push_back('+');
        }
        script += stored.str();
    }
    std::exception_ptr failure;
    std::size_t bound = 0;
    try {
        for (const std::string& seq : seqs) {
            call({"bind", pathWord_, seq, script});
            ++bound;
        }
    } catch (const TkError&) {
        if (bound == 0) {
            throw;  // nothing changed; the new command goes with this frame
        }
        failure = std::current_exception();
    }
    Listeners& owned = listeners();
    if (!command.name().empty()) {
        owned.bindings.push_back(std::move(command));
    }
    owned.releaseUnbound(pathWord_);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void Pool::listenTimer(const std::string& seq, PoolHandler func) {
    const detail::TimerSequence timer = detail::parseTimerSequence(seq);
    Listeners& owned = listeners();
    try {
        if (!func) {
            std::vector<std::string> chosen;
            if (timer.modifier == "Any") {
                for (const auto& [modifier, ids] : toolkit_->timerID) {
                    chosen.push_back(modifier);
                }
            } else if (toolkit_->timerID.contains(timer.modifier)) {
                chosen.push_back(timer.modifier);
            }
            for (const std::string& modifier : chosen) {
                for (const std::string& id : toolkit_->timerID[modifier]) {
                    call({"after", "cancel", id});  // a timer that fired is no matter
                    owned.pendingTimers.erase(id);
                }
                toolkit_->timerID.erase(modifier);
            }
            return;
        }
        const PoolEvent record{.type = "Timer",
                               .name = timer.modifier == "Any" ? "" : timer.modifier};
        auto id = std::make_shared<std::string>();  // known once Tk has scheduled the timer
        tk::Command command = app_->createCommand(
            [this, id, func = std::move(func), record](auto) {
                // Released before the handler runs: a handler may end the pool itself. The
                // bridge keeps this function alive until it returns.
                listeners_->pendingTimers.erase(*id);
                func(record);
            },
            [seq](auto) { return detail::handlerContext(seq); });
        *id = call({"after", timer.milliseconds, app_->storedScript(command)}).str();
        owned.pendingTimers.emplace(*id, std::move(command));
        toolkit_->timerID[timer.modifier].push_back(*id);
    } catch (const WindowClosedError&) {
        throw;
    } catch (const TkError&) {
        throw ZibError(detail::invalidSequenceMessage(timer.normalised));
    }
}

}  // namespace zib
