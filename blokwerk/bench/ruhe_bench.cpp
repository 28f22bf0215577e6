#include <chrono>
#include <string>

#include "bench_harness.hpp"
#include "blokwerk/blokwerk.hpp"
#include "zib/tk/app.hpp"

// What a game left alone costs: pieces fall and land, with the real pauses at every new piece,
// and no key is pressed. Measured as processor time per second of the game's event loop.
namespace blokwerk::bench {

void spielOhneTasten(int sekunden) {
    using Clock = std::chrono::steady_clock;
    int naechsteArt = 0;
    int pausen = 0;
    Blokwerk spiel({.zufall = [&] { return naechsteArt++ % 7; },  // the same game every run
                    .pause =
                        [&](const zib::Zib& agent, double ms) {
                            ++pausen;
                            agent.wait(ms);
                        },
                    .ereignisschleife = false});
    zib::tk::App& app = *spiel.app();
    double cpuAmAnfang = 0;
    Clock::time_point anfang;
    double cpuSekunden = 0;
    double wandSekunden = 0;
    zib::tk::Command starten = app.createCommand([&](auto) {
        cpuAmAnfang = zib::bench::threadCpuSeconds();
        anfang = Clock::now();
        spiel.starten({});
    });
    zib::tk::Command schliessen = app.createCommand([&](auto) {
        cpuSekunden = zib::bench::threadCpuSeconds() - cpuAmAnfang;
        wandSekunden = std::chrono::duration<double>(Clock::now() - anfang).count();
        app.call({"destroy", "."});
    });
    app.call({"after", 0, app.storedScript(starten)});
    app.call({"after", sekunden * 1000, app.storedScript(schliessen)});
    spiel.ready();
    zib::bench::report("game with no key pressed, " + std::to_string(sekunden) + " s, " +
                           std::to_string(pausen) + " pauses, CPU per wall second",
                       cpuSekunden / wandSekunden, "s");
}

}  // namespace blokwerk::bench
