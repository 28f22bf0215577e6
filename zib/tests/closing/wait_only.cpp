// A learner's program that waits for a press of its Stop button, which cannot come while it
// waits: in a loop of waits, in one long wait ("long"), or in a loop of waits inside a timer's
// handler ("handler"). Each is ended by closing its window, like any other program.
#include <string>

#include "zib/zib.hpp"

int main(int argc, char** argv) {
    const std::string how = argc > 1 ? argv[1] : "";
    zib::Pool pool({.title = "Only waiting"});
    zib::Zib pen(pool);
    bool stop = false;
    auto waitForStop = [&] {
        pen.button("Stop", [&](const zib::PoolEvent&) { stop = true; });
        if (how == "long") {
            pen.wait(3'600'000);
        }
        while (!stop) {
            pen.wait(100);
        }
    };
    if (how == "handler") {
        pool.listen("<Timer>", [&](const zib::PoolEvent&) { waitForStop(); });
    } else {
        waitForStop();
    }
    pool.ready();
}
