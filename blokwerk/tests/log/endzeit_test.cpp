/*
 * Checks how a broken-down time of the C library becomes an Endzeit, first with a table of
 * hand-built inputs, then with the shared example time and its record.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "beispiellogs.hpp"
#include "blokwerk/logeintrag.hpp"

namespace blokwerk {
namespace {

// Day and time are fixed, and the fields need not agree: 17 January comes with day of year 0. The
// expected values thus require each field to be converted by itself.
std::tm zeit(int jahr_ab_1900, int monat_ab_0, int wochentag_ab_sonntag, int jahrestag_ab_0,
             int sommerzeit) {
    std::tm t{};
    t.tm_year = jahr_ab_1900;
    t.tm_mon = monat_ab_0;
    t.tm_mday = 17;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 61;
    t.tm_wday = wochentag_ab_sonntag;
    t.tm_yday = jahrestag_ab_0;
    t.tm_isdst = sommerzeit;
    return t;
}

TEST(Endzeit, ZaehltWieEinMenschUndNichtWieDieCBibliothek) {
    struct Fall {
        std::tm eingabe;
        Endzeit erwartet;
    };
    // Weekdays count from Monday = 0, so Sunday 0 becomes 6 and Saturday 6 becomes 5.
    const Fall faelle[] = {
        {zeit(108, 0, 0, 0, 0), {2008, 1, 17, 23, 59, 61, 6, 1, 0}},        // Sonntag
        {zeit(100, 11, 1, 365, 1), {2000, 12, 17, 23, 59, 61, 0, 366, 1}},  // Montag
        {zeit(99, 5, 6, 150, -1), {1999, 6, 17, 23, 59, 61, 5, 151, -1}},   // Samstag
        // The C library may flag daylight saving with any positive or negative value.
        {zeit(126, 6, 3, 200, 7), {2026, 7, 17, 23, 59, 61, 2, 201, 1}},
        {zeit(126, 6, 3, 200, -5), {2026, 7, 17, 23, 59, 61, 2, 201, -1}},
    };
    for (const Fall& fall : faelle) {
        EXPECT_EQ(Endzeit::aus(fall.eingabe), fall.erwartet) << fall.erwartet.jahr;
    }
    EXPECT_EQ(Endzeit::aus(testlogs::ersteZeit()), testlogs::ERSTER.endzeit);
}

}  // namespace
}  // namespace blokwerk
