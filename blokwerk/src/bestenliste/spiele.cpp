#include "spiele.hpp"

#include <algorithm>

#include "blokwerk/wertung.hpp"

namespace blokwerk::bestenliste {

std::vector<Spiel> alsSpiele(const std::vector<Logeintrag>& eintraege) {
    std::vector<Spiel> spiele;
    spiele.reserve(eintraege.size());
    for (const Logeintrag& eintrag : eintraege) {
        spiele.push_back({spiele.size() + 1, eintrag,
                          Wertung::punkte(eintrag.anz_zeilenfall, eintrag.anz_zeilenweg),
                          Wertung::stufe(eintrag.anz_zeilenweg)});
    }
    return spiele;
}

std::vector<Spiel> besteZuerst(std::vector<Spiel> spiele) {
    // Stable, so that ties keep the order of the log.
    std::stable_sort(spiele.begin(), spiele.end(),
                     [](const Spiel& a, const Spiel& b) { return a.punkte > b.punkte; });
    return spiele;
}

}  // namespace blokwerk::bestenliste
