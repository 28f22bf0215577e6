#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace blokwerk {

// Score and level of a game, from its two counters: what the scoreboard shows while it is played
// and what the score list ranks afterwards.
struct Wertung {
    static constexpr std::int64_t HOECHSTE_STUFE = 6;

    // One point per row dropped, 50 per row cleared. Values read from a hand-edited log may be
    // anything; the score then stops at the ends of the range instead of wrapping round.
    static constexpr std::int64_t punkte(std::int64_t anz_zeilenfall, std::int64_t anz_zeilenweg) {
        std::int64_t fuer_zeilenweg = 0;
        std::int64_t summe = 0;
        if (__builtin_mul_overflow(anz_zeilenweg, 50, &fuer_zeilenweg) ||
            __builtin_add_overflow(anz_zeilenfall, fuer_zeilenweg, &summe)) {
            return (anz_zeilenweg > 0 || (anz_zeilenweg == 0 && anz_zeilenfall > 0))
                       ? std::numeric_limits<std::int64_t>::max()
                       : std::numeric_limits<std::int64_t>::min();
        }
        return summe;
    }

    // A level for every five cleared rows (rounded down), from 1, at most 6.
    static constexpr std::int64_t stufe(std::int64_t anz_zeilenweg) {
        const std::int64_t fuenfer =
            anz_zeilenweg >= 0 ? anz_zeilenweg / 5 : -(-(anz_zeilenweg + 1) / 5) - 1;
        return std::min(fuenfer + 1, HOECHSTE_STUFE);
    }
};

}  // namespace blokwerk
