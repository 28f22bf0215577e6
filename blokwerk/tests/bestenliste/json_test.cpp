// The list for programs: --json read back by a real JSON parser, and the games compared with what
// Python's own reader of the same file finds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"
#include "blokwerk/wertung.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;
using nlohmann::json;

// The recorded fields of a game, in the order of the log.
std::vector<std::int64_t> felder(const json& spiel) {
    std::vector<std::int64_t> werte;
    for (const char* name : {"jahr", "monat", "tag", "stunde", "minute", "sekunde", "wochentag",
                             "jahrestag", "sommerzeit", "anz_zeilenfall", "anz_zeilenweg"}) {
        werte.push_back(spiel.at(name).get<std::int64_t>());
    }
    return werte;
}

TEST_F(Bestenliste, JsonEnthaeltFelderPunkteUndStufe) {
    logMit(FUENF_SPIELE);
    const Lauf lauf = ausfuehren({"--json", "--alle", log.string()});
    ASSERT_EQ(lauf.status, 0);
    const json spiele = json::parse(lauf.aus);
    ASSERT_TRUE(spiele.is_array());
    ASSERT_EQ(spiele.size(), FUENF_SPIELE.size());
    for (std::size_t i = 0; i < spiele.size(); ++i) {
        SCOPED_TRACE(i);
        const Logeintrag& e = FUENF_SPIELE[i];
        EXPECT_EQ(spiele[i].size(), 14u);
        EXPECT_EQ(spiele[i].at("nr"), i + 1);
        EXPECT_EQ(felder(spiele[i]),
                  (std::vector<std::int64_t>{
                      e.endzeit.jahr, e.endzeit.monat, e.endzeit.tag, e.endzeit.stunde,
                      e.endzeit.minute, e.endzeit.sekunde, e.endzeit.wochentag, e.endzeit.jahrestag,
                      e.endzeit.sommerzeit, e.anz_zeilenfall, e.anz_zeilenweg}));
    }
    EXPECT_EQ(spiele[2].at("sommerzeit"), -1);
    EXPECT_EQ(spiele[2].at("punkte"), 2250);
    EXPECT_EQ(spiele[2].at("stufe"), 6);
    EXPECT_EQ(spiele[4].at("punkte"), 10150);
    EXPECT_EQ(spiele[0].at("stufe"), 1);

    // The best-first list and the check give the same objects, in their order.
    const json beste = json::parse(ausfuehren({"--json", "--anzahl", "3", log.string()}).aus);
    std::vector<int> nummern;
    for (const json& spiel : beste) {
        nummern.push_back(spiel.at("nr").get<int>());
    }
    EXPECT_EQ(nummern, (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(beste[1], spiele[2]);
    const Lauf verfehlt = ausfuehren({"--json", "--pruefe", "20000", log.string()});
    EXPECT_EQ(verfehlt.status, 1);
    EXPECT_EQ(json::parse(verfehlt.aus), json::array());
}

// Values no game writes but a log may hold: the extremes of 64 bits, kept as they stand.
TEST_F(Bestenliste, JsonHaeltExtremeWerte) {
    constexpr auto MIN = std::numeric_limits<std::int64_t>::min();
    constexpr auto MAX = std::numeric_limits<std::int64_t>::max();
    Logeintrag extrem = ERSTER;
    extrem.endzeit.monat = MIN;
    extrem.anz_zeilenfall = MAX;
    extrem.anz_zeilenweg = MAX;
    logMit({extrem});
    const json spiele = json::parse(ausfuehren({"--json", log.string()}).aus);
    ASSERT_EQ(spiele.size(), 1u);
    EXPECT_EQ(spiele[0].at("monat").get<std::int64_t>(), MIN);
    EXPECT_EQ(spiele[0].at("anz_zeilenweg").get<std::int64_t>(), MAX);
    EXPECT_EQ(spiele[0].at("punkte").get<std::int64_t>(), MAX);
    EXPECT_EQ(spiele[0].at("stufe"), Wertung::HOECHSTE_STUFE);
}

// What Python's own reader makes of the file, as JSON: per game the nine time fields and the two
// counters.
std::string mitPythonGelesen(const std::filesystem::path& log) {
    const std::string befehl = std::string(BLOKWERK_PYTHON) +
                               " -c 'import json, pickle, sys; "
                               "print(json.dumps([list(z) + [f, w] for z, f, w in "
                               "pickle.load(open(sys.argv[1], \"rb\"))]))' " +
                               log.string();
    std::FILE* rohr = ::popen(befehl.c_str(), "r");
    EXPECT_NE(rohr, nullptr);
    std::string text;
    char puffer[4096];
    std::size_t gelesen = 0;
    while (rohr != nullptr && (gelesen = std::fread(puffer, 1, sizeof puffer, rohr)) > 0) {
        text.append(puffer, gelesen);
    }
    EXPECT_EQ(rohr != nullptr ? ::pclose(rohr) : -1, 0) << befehl;
    return text;
}

TEST_F(Bestenliste, GleicheSpieleWiePythonsEigenerLeser) {
    if (std::string(BLOKWERK_PYTHON).empty()) {
        GTEST_SKIP() << "no python3 found when the build was configured";
    }
    std::vector<Logeintrag> liste;
    for (std::int64_t k = 1; k <= 27; ++k) {
        Logeintrag eintrag = FUENF_SPIELE[static_cast<std::size_t>(k) % FUENF_SPIELE.size()];
        eintrag.anz_zeilenfall = k * 37;
        eintrag.endzeit.sekunde = k % 62;
        liste.push_back(eintrag);
    }
    logMit(liste);
    const json python = json::parse(mitPythonGelesen(log));
    const json unsere = json::parse(ausfuehren({"--json", "--alle", log.string()}).aus);
    ASSERT_EQ(python.size(), liste.size());
    ASSERT_EQ(unsere.size(), liste.size());
    for (std::size_t i = 0; i < liste.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(python[i].get<std::vector<std::int64_t>>(), felder(unsere[i]));
    }
}

}  // namespace
}  // namespace blokwerk::bestenliste
