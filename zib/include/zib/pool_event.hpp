#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace zib {

// What every event handler and push-button callback receives. A record that has not been
// filled in has the type "undefined"; no handler ever receives one.
//
//   type      "Key", "KeyRelease", "Button", "ButtonRelease", "Motion", "MouseWheel",
//             "Timer", "Close" or "ButtonWidget"
//   name      key symbol ("Right"), "Button-1", "Up"/"Down" of the wheel, timer modifier,
//             or the push button's text
//   char_     the character a key produced, otherwise ""
//   pos       pointer position in pool coordinates; empty for timers and the close request
//   time      the toolkit's time stamp in milliseconds; empty for timers and the close request
struct PoolEvent {
    std::string type = "undefined";
    std::string name{};
    std::string char_{};  // `char` is taken by the language
    std::optional<std::pair<double, double>> pos{};
    std::optional<long long> time{};

    bool operator==(const PoolEvent&) const = default;
};

// An empty function stands for "no handler": listen() then unbinds or cancels.
using PoolHandler = std::function<void(const PoolEvent&)>;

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
