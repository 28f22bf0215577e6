#include <cstdio>

#include "bench_harness.hpp"
#include "blokwerk/blokwerk.hpp"

// What the game costs where the player would feel it: one fall step on a crowded board
// against the same step on an empty one, the memory of many scoreboard redraws, and the
// processor time of a game left running.
namespace {

using blokwerk::Blokwerk;
using blokwerk::Segment;

// A game that stands still for measuring: the keys are off, no timer runs, no pause waits.
blokwerk::Spielnaht stillesSpiel() {
    return {.zufall = [] { return 1; },  // "B": a vertical line, one column wide
            .pause = [](const zib::Zib&, double) {},
            .ereignisschleife = false};
}

// Fills every column but 4, and the two bottom cells of column 4: 200 segments.
void zweihundertSegmente(Blokwerk& spiel) {
    for (int zeile = 0; zeile < 22; ++zeile) {
        for (int spalte = 0; spalte < 10; ++spalte) {
            if (spalte != 4 || zeile < 2) {
                spiel.spielfeld.zelle[zeile][spalte] = Segment(spiel, "blue", spalte, zeile);
            }
        }
    }
}

// One fall step of the piece from row 18 (a 14 px move at speed "max"); putting the piece
// back and stopping the fall timer it started are not timed.
zib::bench::Side fallschritt(Blokwerk& spiel) {
    auto zurueck = [&spiel] {
        spiel.listen("<Timer>");
        spiel.spielstein.setzen({.x = 4, .y = 18});
    };
    zurueck();
    return {.work = [&spiel] { spiel.spielstein.fallen(); }, .reset = zurueck};
}

}  // namespace

namespace blokwerk::bench {
void spielOhneTasten(int sekunden);
}

int main() {
    // First, while its window is the only one: the game's own event loop ends with it.
    blokwerk::bench::spielOhneTasten(30);

    Blokwerk leer(stillesSpiel());
    Blokwerk voll(stillesSpiel());
    for (Blokwerk* spiel : {&leer, &voll}) {
        spiel->spielstein.neu();
        spiel->spielstein.form.setvisible(true);
    }
    zweihundertSegmente(voll);

    const std::vector<double> schritt =
        zib::bench::medians(1, {fallschritt(voll), fallschritt(leer)}, 41);
    std::printf("fall step, 200 segments vs empty board: %.3f us vs %.3f us, ratio %.3f\n",
                schritt[0], schritt[1], schritt[0] / schritt[1]);

    for (int i = 0; i < 100; ++i) {  // let the allocator settle before measuring
        leer.spielstand();
    }
    const long long vorher = zib::bench::residentKilobytes();
    for (int i = 0; i < 1000; ++i) {
        leer.anz_zeilenweg = i % 40;
        leer.spielstand();
    }
    zib::bench::report("RSS growth over 1000 scoreboard redraws",
                       static_cast<double>(zib::bench::residentKilobytes() - vorher), "KB");
    return 0;
}
