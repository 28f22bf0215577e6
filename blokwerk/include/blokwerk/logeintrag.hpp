#pragma once

#include <cstdint>
#include <ctime>

namespace blokwerk {

// When a game ended, as local calendar time. Every field is counted the way a person reads it:
// the year in full, month and day of the year from 1, Monday as weekday 0.
struct Endzeit {
    std::int64_t jahr = 0;
    std::int64_t monat = 0;
    std::int64_t tag = 0;
    std::int64_t stunde = 0;
    std::int64_t minute = 0;
    std::int64_t sekunde = 0;
    std::int64_t wochentag = 0;
    std::int64_t jahrestag = 0;
    // 1 during daylight-saving time, 0 outside it, -1 when the system cannot tell.
    std::int64_t sommerzeit = 0;

    // Converts the C library's broken-down time, which counts year, month, weekday and day of
    // the year differently and may give any positive value for daylight-saving time.
    static Endzeit aus(const std::tm& zeit);

    friend bool operator==(const Endzeit&, const Endzeit&) = default;
};

// One finished game. Values read from a log are kept as they stand, whatever their range;
// 64 bits hold anything the game produces with plenty to spare.
struct Logeintrag {
    Endzeit endzeit;
    std::int64_t anz_zeilenfall = 0;
    std::int64_t anz_zeilenweg = 0;

    friend bool operator==(const Logeintrag&, const Logeintrag&) = default;
};

}  // namespace blokwerk
