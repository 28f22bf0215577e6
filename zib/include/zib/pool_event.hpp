#pragma once

#include <optional>
#include <string>
#include <utility>

#include "zib/detail/erased_function.hpp"

namespace zib {

/// What every event handler and push-button callback receives. A record that has not been
/// filled in has the type "undefined"; no handler ever receives one.
///
///     pool.listen("<Button-1>", [&](const zib::PoolEvent& e) { turtle.moveto(*e.pos); });
/// @ingroup events
struct PoolEvent {
    /// "Key", "KeyRelease", "Button", "ButtonRelease", "Motion", "MouseWheel", "Timer", "Close"
    /// or "ButtonWidget" (a push button).
    std::string type = "undefined";
    /// The key symbol ("Right", "space", "a"), "Button-1", "Up" or "Down" of the wheel, the
    /// timer's modifier ("" for none), or the push button's text; "" for motion and close.
    std::string name{};
    /// The character a key produced ("a"), otherwise "". (`char` is taken by the language.)
    std::string char_{};
    /// The pointer's position in pool coordinates (pixels, origin in the middle, y up); empty
    /// for timers and the close request, (0, 0) for a push button.
    std::optional<std::pair<double, double>> pos{};
    /// The toolkit's time stamp in milliseconds; empty for timers and the close request, 0 for
    /// a push button.
    std::optional<long long> time{};

    /// Equal when all five fields are.
    bool operator==(const PoolEvent&) const = default;
};

/// An event handler: a lambda, a function, a `std::function` or any function object that takes
/// a `const PoolEvent&`, copied as the standard function wrapper copies it. An empty handler
/// (`{}`, `nullptr`, a null function pointer, an empty `std::function`) stands for "no
/// handler": Pool::listen() then unbinds or cancels.
/// @ingroup events
using PoolHandler = detail::ErasedFunction<void(const PoolEvent&)>;

// The event fields exactly as Tk substitutes them into a binding (%T, %K, %b, %A, %D, %x, %y,
// %t), still as text: Tk writes "??" where the kind of event has no such field.
struct TkEventFields {
    std::string type;
    std::string keysym;
    std::string button;
    std::string character;
    std::string delta;
    std::string x;
    std::string y;
    std::string time;
};

}  // namespace zib
