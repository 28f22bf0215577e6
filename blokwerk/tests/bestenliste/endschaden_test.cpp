// A log damaged only behind its last complete game still gives all its games, with one line about
// the damage on standard error; a log damaged anywhere before is refused as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;
using nlohmann::json;

// The two-record log without its final ".".
const std::string OHNE_ENDE = ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1);

struct Endschaden {
    const char* name;
    std::string bytes;
    std::size_t stelle;  // where the damage begins
};

TEST_F(Bestenliste, NurAmEndeBeschaedigtesLogGibtSeineSpiele) {
    const Endschaden faelle[] = {
        {"Ende fehlt", OHNE_ENDE, OHNE_ENDE.size()},
        {"Ende ist ein anderes Byte", OHNE_ENDE + ",", OHNE_ENDE.size()},
        {"Ende ist der Anfang eines Eintrags", OHNE_ENDE + "(", OHNE_ENDE.size() + 1},
        {"LF nach dem Ende", ZWEI_EINTRAEGE + "\n", ZWEI_EINTRAEGE.size()},
        {"ein Log nach dem Ende", ZWEI_EINTRAEGE + EIN_EINTRAG, ZWEI_EINTRAEGE.size()},
    };
    logMit({ERSTER, ZWEITER});
    const Lauf heil = ausfuehren({log.string()});
    const Lauf heil_json = ausfuehren({"--json", "--alle", log.string()});
    for (const Endschaden& fall : faelle) {
        SCOPED_TRACE(fall.name);
        dateiSchreiben(log, fall.bytes);
        const std::string befund = "blokwerk-bestenliste: " + log.string() + ": das Ende ab Byte " +
                                   std::to_string(fall.stelle) +
                                   " ist beschädigt, davor 2 vollständige Spiele.\n";

        const Lauf liste = ausfuehren({log.string()});
        EXPECT_EQ(liste.status, 0);
        EXPECT_EQ(liste.aus, heil.aus);
        EXPECT_EQ(liste.fehler, befund);

        const Lauf als_json = ausfuehren({"--json", "--alle", log.string()});
        EXPECT_EQ(als_json.status, 0);
        EXPECT_EQ(json::parse(als_json.aus), json::parse(heil_json.aus));
        EXPECT_EQ(als_json.fehler, befund);

        // The check keeps its meaning: every game the file holds is among those read.
        const Lauf erreicht = ausfuehren({"--pruefe", "162", log.string()});
        EXPECT_EQ(erreicht.status, 0);
        EXPECT_EQ(std::count(erreicht.aus.begin(), erreicht.aus.end(), '\n'), 2);
        const Lauf verfehlt = ausfuehren({"--pruefe", "163", log.string()});
        EXPECT_EQ(verfehlt.status, 1);
        EXPECT_EQ(verfehlt.aus, "Kein Spiel in " + log.string() + " hat 163 Punkte erreicht.\n");
        EXPECT_EQ(verfehlt.fehler, befund);
    }
}

// Damage in front of the end may hide games: the file is refused, whatever is asked, as before.
TEST_F(Bestenliste, VorDemEndeBeschaedigtesLogBleibtAbgelehnt) {
    std::string falsche_referenz = ZWEI_EINTRAEGE;
    const std::size_t referenz = falsche_referenz.find("tp11") + 3;
    falsche_referenz[referenz] = '2';
    std::string erster_falsch = ZWEI_EINTRAEGE;
    const std::size_t im_ersten = erster_falsch.find("I303") + 1;
    erster_falsch[im_ersten] = 'x';
    const std::string ohne_letztes_a = OHNE_ENDE.substr(0, OHNE_ENDE.size() - 1) + ".";
    const std::string halber_eintrag = DREI_EINTRAEGE.substr(0, OHNE_ENDE.size() + 2);

    const std::string abgebrochen = "keine gültige Logdatei, Lesen bei Byte ";
    dateiSchreiben(verzeichnis / "referenz.log", falsche_referenz);
    dateiSchreiben(verzeichnis / "erster.log", erster_falsch);
    dateiSchreiben(verzeichnis / "ohne_a.log", ohne_letztes_a);
    dateiSchreiben(verzeichnis / "halb.log", halber_eintrag);
    dateiSchreiben(verzeichnis / "leer_ohne_ende.log", LEER.substr(0, LEER.size() - 1));
    dateiSchreiben(verzeichnis / "leer_falsches_ende.log", LEER.substr(0, LEER.size() - 1) + "x");
    dateiFehlerPruefen({
        {verzeichnis / "referenz.log",
         abgebrochen + std::to_string(referenz) +
             " abgebrochen (davor 1 vollständiges Spiel, --retten zeigt sie)."},
        {verzeichnis / "erster.log", abgebrochen + std::to_string(im_ersten) + " abgebrochen."},
        {verzeichnis / "ohne_a.log",
         abgebrochen + std::to_string(OHNE_ENDE.size() - 1) +
             " abgebrochen (davor 1 vollständiges Spiel, --retten zeigt sie)."},
        {verzeichnis / "halb.log",
         abgebrochen + std::to_string(halber_eintrag.size()) +
             " abgebrochen (davor 2 vollständige Spiele, --retten zeigt sie)."},
        // Without a game there is nothing behind which the damage could lie.
        {verzeichnis / "leer_ohne_ende.log", abgebrochen + "5 abgebrochen."},
        {verzeichnis / "leer_falsches_ende.log", abgebrochen + "5 abgebrochen."},
    });
}

}  // namespace
}  // namespace blokwerk::bestenliste
