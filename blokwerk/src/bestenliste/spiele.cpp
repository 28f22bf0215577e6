#include "spiele.hpp"

#include <algorithm>

#include "blokwerk/wertung.hpp"

namespace blokwerk::bestenliste {

void spieleAnfuegen(std::vector<Spiel>& spiele, const Logquelle& quelle) {
    std::size_t nr = 0;
    for (const Logeintrag& eintrag : quelle.eintraege) {
        spiele.push_back({++nr, eintrag,
                          Wertung::punkte(eintrag.anz_zeilenfall, eintrag.anz_zeilenweg),
                          Wertung::stufe(eintrag.anz_zeilenweg), &quelle});
    }
}

std::vector<Spiel> besteZuerst(std::vector<Spiel> spiele) {
    // Stable, so that ties keep the order of the list: the order the games were played in.
    std::stable_sort(spiele.begin(), spiele.end(),
                     [](const Spiel& a, const Spiel& b) { return a.punkte > b.punkte; });
    return spiele;
}

}  // namespace blokwerk::bestenliste
