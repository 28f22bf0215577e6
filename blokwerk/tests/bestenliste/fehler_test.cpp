// Every way the program refuses: one line on standard error that names the file and the problem,
// status 2, nothing on standard output, and nothing written anywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"
#include "blokwerk/logdatei.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;

TEST_F(Bestenliste, DateiFehlerNennenDateiUndGrund) {
    const std::filesystem::path fehlt = verzeichnis / "fehlt.log";
    const std::filesystem::path ordner = verzeichnis / "ordner";
    std::filesystem::create_directory(ordner);
    const std::filesystem::path riesig = verzeichnis / "riesig.log";
    dateiSchreiben(riesig, "");
    std::filesystem::resize_file(riesig, Logdatei::HOECHSTGROESSE + 1);
    const std::filesystem::path kaputt = verzeichnis / "kaputt.log";
    dateiSchreiben(kaputt, DREI_EINTRAEGE.substr(0, 200));
    const std::filesystem::path fremd = verzeichnis / "fremd.log";
    dateiSchreiben(fremd, "Highscore: 99999\n");

    dateiFehlerPruefen({
        {fehlt, "Datei nicht gefunden."},
        {ordner, KEINE_GEWOEHNLICHE_DATEI},
        {riesig, "größer als 64 MiB, also keine Logdatei von Blokwerk."},
        {kaputt,
         "keine gültige Logdatei, Lesen bei Byte 200 abgebrochen (davor 2 vollständige Spiele, "
         "--retten zeigt sie)."},
        {fremd, "keine gültige Logdatei, Lesen bei Byte 0 abgebrochen."},
    });
}

TEST_F(Bestenliste, FalscherAufrufZeigtDenGebrauch) {
    logMit({ERSTER});
    const std::pair<std::vector<std::string>, std::string> faelle[] = {
        {{"--alles"}, "unbekannte Option: --alles"},
        {{"-a"}, "unbekannte Option: -a"},
        {{"--anzahl"}, "--anzahl braucht eine Anzahl."},
        {{"--pruefe"}, "--pruefe braucht eine Punktzahl."},
        {{"--anzahl", "0"}, "--anzahl erwartet eine ganze Zahl ab 1, nicht: 0"},
        {{"--anzahl", "-3"}, "--anzahl erwartet eine ganze Zahl ab 1, nicht: -3"},
        {{"--anzahl", "zehn"}, "--anzahl erwartet eine ganze Zahl ab 1, nicht: zehn"},
        {{"--anzahl", "5x"}, "--anzahl erwartet eine ganze Zahl ab 1, nicht: 5x"},
        {{"--anzahl", "99999999999999999999"},
         "--anzahl erwartet eine ganze Zahl ab 1, nicht: 99999999999999999999"},
        {{"--pruefe", "+100"}, "--pruefe erwartet eine ganze Zahl, nicht: +100"},
        {{"--pruefe", ""}, "--pruefe erwartet eine ganze Zahl, nicht: "},
        {{"eins.log", "zwei.log"}, "nur eine DATEI, nicht auch: zwei.log"},
        {{"--alle", "--anzahl", "3"}, "--alle und --anzahl lassen sich nicht verbinden."},
        {{"--pruefe", "5", "--retten"}, "--pruefe und --retten lassen sich nicht verbinden."},
        {{"--retten", "--alle"}, "--retten und --alle lassen sich nicht verbinden."},
        // A wrong call is refused before anything else, even before --help.
        {{"--help", "--bunt"}, "unbekannte Option: --bunt"},
    };
    for (const auto& [argumente, grund] : faelle) {
        SCOPED_TRACE(testing::PrintToString(argumente));
        const Lauf lauf = ausfuehren(argumente);
        EXPECT_EQ(lauf.status, 2);
        EXPECT_EQ(lauf.aus, "");
        EXPECT_EQ(lauf.fehler,
                  "blokwerk-bestenliste: " + grund + "\n\n" + ausfuehren({"--help"}).aus);
    }
}

// Options may follow the file; after "--" everything is a file, even what looks like an option.
TEST_F(Bestenliste, DateinamenMitMinus) {
    const std::filesystem::path minus = verzeichnis / "--alle";
    ASSERT_TRUE(Spiellog::schreiben(minus, {ERSTER}));
    const Lauf lauf = ausfuehren({"--anzahl", "1", "--", minus.string()});
    EXPECT_EQ(lauf.status, 0) << lauf.fehler;
    EXPECT_EQ(std::count(lauf.aus.begin(), lauf.aus.end(), '\n'), 2);
}

// Whatever is asked, the program only reads: no byte, no name, no time stamp of anything in the
// directory changes, and nothing is added.
TEST_F(Bestenliste, SchreibtNieEtwas) {
    logMit(FUENF_SPIELE);
    dateiSchreiben(verzeichnis / "blokwerk.log.defekt", DREI_EINTRAEGE.substr(0, 150));
    const auto zustand = [&] {
        std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> dateien;
        for (const auto& eintrag : std::filesystem::directory_iterator(verzeichnis)) {
            dateien[eintrag.path().filename().string()] = {dateiInhalt(eintrag.path()),
                                                           eintrag.last_write_time()};
        }
        return dateien;
    };
    const auto vorher = zustand();
    for (const std::string& datei : {log.string(), (verzeichnis / "blokwerk.log.defekt").string(),
                                     (verzeichnis / "fehlt").string()}) {
        for (const std::vector<std::string>& optionen : {std::vector<std::string>{},
                                                         {"--alle"},
                                                         {"--json"},
                                                         {"--pruefe", "1"},
                                                         {"--retten"},
                                                         {"--anzahl", "2", "--json"}}) {
            std::vector<std::string> argumente = optionen;
            argumente.push_back(datei);
            ausfuehren(argumente);
        }
    }
    EXPECT_EQ(zustand(), vorher);
}

}  // namespace
}  // namespace blokwerk::bestenliste
