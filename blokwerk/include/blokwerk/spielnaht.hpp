#pragma once

#include <functional>

namespace zib {
class Zib;
}

namespace blokwerk {

// What the game takes from outside besides the player: the chance of the next piece, the busy
// pauses and the event loop. The defaults are the program's; tests replace them to play the
// same game every time, or to skip 600 ms for every cleared row.
struct Spielnaht {
    // The next kind of piece as an index into Spielstein::typen (0 to 6). Empty: uniformly
    // at random.
    std::function<int()> zufall = {};
    // A pause of `ms` milliseconds, by `agent`, in which no events are handled. Empty: the
    // agent's own wait(), which sleeps meanwhile.
    std::function<void(const zib::Zib& agent, double ms)> pause = {};
    // Whether the constructor ends in the event loop (the program) or returns at once, so that
    // a test can drive the window itself.
    bool ereignisschleife = true;
};

}  // namespace blokwerk
