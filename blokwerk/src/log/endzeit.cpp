/*
 * Turns a std::tm into an Endzeit with calendar numbers: tm_year 124 becomes 2024, tm_mon 0
 * becomes month 1.
 */
#include "blokwerk/logeintrag.hpp"

namespace blokwerk {

Endzeit Endzeit::aus(const std::tm& zeit) {
    Endzeit endzeit;
    endzeit.jahr = std::int64_t{zeit.tm_year} + 1900;
    endzeit.monat = std::int64_t{zeit.tm_mon} + 1;
    endzeit.tag = zeit.tm_mday;
    endzeit.stunde = zeit.tm_hour;
    endzeit.minute = zeit.tm_min;
    endzeit.sekunde = zeit.tm_sec;
    // The C library starts the week on Sunday.
    endzeit.wochentag = (zeit.tm_wday + 6) % 7;
    endzeit.jahrestag = std::int64_t{zeit.tm_yday} + 1;
    // A negative tm_isdst means unknown and becomes -1; positive values become 1.
    endzeit.sommerzeit = zeit.tm_isdst > 0 ? 1 : (zeit.tm_isdst == 0 ? 0 : -1);
    return endzeit;
}

}  // namespace blokwerk
