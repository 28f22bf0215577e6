#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "blokwerk/blokwerk.hpp"

// What the game costs where the player would feel it: one fall step on a crowded board
// against the same step on an empty one, and the memory of many scoreboard redraws.
namespace {

using blokwerk::Blokwerk;
using blokwerk::Segment;

long long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    const std::size_t mitte = werte.size() / 2;
    return werte.size() % 2 ? werte[mitte] : (werte[mitte - 1] + werte[mitte]) / 2;
}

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

// One fall step of the piece from row 18 (a 14 px move at speed "max"), in microseconds.
double fallschritt(Blokwerk& spiel) {
    blokwerk::Spielstein& stein = spiel.spielstein;
    stein.setzen({.x = 4, .y = 18});
    spiel.listen("<Timer>");
    const auto start = std::chrono::steady_clock::now();
    stein.fallen();
    const auto ende = std::chrono::steady_clock::now();
    spiel.listen("<Timer>");
    return std::chrono::duration<double, std::micro>(ende - start).count();
}

}  // namespace

int main() {
    Blokwerk leer(stillesSpiel());
    Blokwerk voll(stillesSpiel());
    for (Blokwerk* spiel : {&leer, &voll}) {
        spiel->spielstein.neu();
        spiel->spielstein.form.setvisible(true);
    }
    zweihundertSegmente(voll);

    std::vector<double> mitSegmenten, ohne;
    fallschritt(leer);  // warm-up
    fallschritt(voll);
    for (int runde = 0; runde < 40; ++runde) {  // alternating, so drift favours neither
        ohne.push_back(fallschritt(leer));
        mitSegmenten.push_back(fallschritt(voll));
    }
    std::printf("fall step, 200 segments vs empty board: %.3f us vs %.3f us, ratio %.3f\n",
                median(mitSegmenten), median(ohne), median(mitSegmenten) / median(ohne));

    for (int i = 0; i < 100; ++i) {  // let the allocator settle before measuring
        leer.spielstand();
    }
    const long long vorher = residentKilobytes();
    for (int i = 0; i < 1000; ++i) {
        leer.anz_zeilenweg = i % 40;
        leer.spielstand();
    }
    std::printf("RSS growth over 1000 scoreboard redraws: %lld KB\n", residentKilobytes() - vorher);
    return 0;
}
