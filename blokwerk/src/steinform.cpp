#include <algorithm>
#include <utility>

#include "blokwerk/spielfeld.hpp"
#include "blokwerk/spielstein.hpp"

namespace blokwerk {

namespace {

using Punkt = std::pair<int, int>;
using Kante = std::pair<Punkt, Punkt>;

// Every unit edge of the cells that no two cells share, in order of first appearance. An edge
// that appears twice lies between two cells, inside the piece.
std::vector<Kante> randkanten(const Spielstein::Struktur& strukt) {
    std::vector<Kante> kanten;
    for (const auto& [a, b] : strukt) {
        const int X = a * LE, Y = b * LE;
        const Punkt c0{X, -Y}, c1{X + LE, -Y}, c2{X + LE, -(Y + LE)}, c3{X, -(Y + LE)};
        for (Kante kante : {Kante{c3, c0}, Kante{c0, c1}, Kante{c1, c2}, Kante{c2, c3}}) {
            if (kante.second < kante.first) {
                std::swap(kante.first, kante.second);
            }
            auto gleich = std::find(kanten.begin(), kanten.end(), kante);
            if (gleich != kanten.end()) {
                kanten.erase(gleich);
            } else {
                kanten.push_back(kante);
            }
        }
    }
    return kanten;
}

// Reorders the flat list of edge end points, two per edge, into one closed chain: afterwards
// the end of every edge is the start of the next one.
void verketten(std::vector<Punkt>& ecken) {
    for (std::size_t n = 1; n + 3 <= ecken.size(); n += 2) {
        std::size_t p = n + 1;
        while (p < ecken.size() && ecken[p] != ecken[n]) {
            ++p;
        }
        if (p == ecken.size()) {
            return;  // cells that do not touch: there is no single outline to follow
        }
        if (p % 2 == 1) {  // matched the edge's end: walk it backwards
            std::swap(ecken[p - 1], ecken[p]);
            --p;
        }
        std::swap(ecken[n + 1], ecken[p]);
        std::swap(ecken[n + 2], ecken[p + 1]);
    }
}

bool fluchten(const Punkt& p, const Punkt& q) { return p.first == q.first || p.second == q.second; }

}  // namespace

Spielstein::Punkte Spielstein::steinform(const Struktur& strukt) {
    std::vector<Punkt> ecken;
    for (const Kante& kante : randkanten(strukt)) {
        ecken.push_back(kante.first);
        ecken.push_back(kante.second);
    }
    verketten(ecken);

    // One point per edge: its start, in chain order.
    std::vector<Punkt> zug;
    for (std::size_t i = 0; i < ecken.size(); i += 2) {
        zug.push_back(ecken[i]);
    }

    // Keep only the corners. A negative index counts from the end, so the walk may begin just
    // before vertex 0 when vertex 0 lies in the middle of a straight side.
    const int m = static_cast<int>(zug.size());
    auto ecke = [&](int i) { return zug[static_cast<std::size_t>((i % m + m) % m)]; };
    int n = 0;
    while (fluchten(ecke(0), ecke(n - 1))) {
        --n;
    }
    Punkte restecken{ecke(n)};
    while (n < m - 2) {
        int k = n + 2;
        while (fluchten(ecke(n), ecke(k))) {
            ++k;
        }
        n = k - 1;
        restecken.push_back(ecke(n));
    }
    return restecken;
}

}  // namespace blokwerk
