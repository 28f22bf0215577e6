#include "blokwerk/logformat.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "beispiellogs.hpp"

namespace blokwerk {
namespace {

using namespace testlogs;

struct Beispiel {
    const char* name;
    std::vector<Logeintrag> liste;
    std::string bytes;
    std::size_t laenge;
};

TEST(Logformat, BeispieleStimmenByteGenauUndLesenSichZurueck) {
    const Beispiel beispiele[] = {
        {"leer", {}, LEER, 6},
        {"ein Eintrag", {ERSTER}, EIN_EINTRAG, 94},
        {"zwei Eintraege", {ERSTER, ZWEITER}, ZWEI_EINTRAEGE, 165},
        {"drei Eintraege", {ERSTER, ZWEITER, DRITTER}, DREI_EINTRAEGE, 242},
    };
    for (const Beispiel& beispiel : beispiele) {
        SCOPED_TRACE(beispiel.name);
        EXPECT_EQ(beispiel.bytes.size(), beispiel.laenge);
        EXPECT_EQ(Logformat::kodieren(beispiel.liste), beispiel.bytes);
        EXPECT_EQ(Logformat::dekodieren(beispiel.bytes), beispiel.liste);
    }
}

// Reference numbers grow to three digits at record 20 and further on; every field keeps its value
// however wide or negative it is.
TEST(Logformat, VieleEintraegeUndExtremeWerteUeberstehenHinUndZurueck) {
    constexpr auto MIN = std::numeric_limits<std::int64_t>::min();
    constexpr auto MAX = std::numeric_limits<std::int64_t>::max();
    std::vector<Logeintrag> liste;
    for (std::int64_t k = 1; k <= 250; ++k) {
        Logeintrag eintrag = k % 2 == 0 ? ERSTER : DRITTER;
        eintrag.anz_zeilenfall = k * 1000;
        eintrag.anz_zeilenweg = k % 3 == 0 ? MIN : (k % 3 == 1 ? MAX : -k);
        eintrag.endzeit.monat = 13 + k;  // out of range, kept as it stands
        liste.push_back(eintrag);
    }
    const std::string bytes = Logformat::kodieren(liste);

    const std::string zwanzigster_ab = "tp97\n(dp98\ntp99\nRp100\nI20000\nI-20\ntp101\na(g1\n";
    EXPECT_NE(bytes.find(zwanzigster_ab), std::string::npos);
    EXPECT_TRUE(bytes.ends_with("tp1251\na.")) << bytes.substr(bytes.size() - 40);
    EXPECT_NE(bytes.find("\nI-9223372036854775808\n"), std::string::npos);
    EXPECT_NE(bytes.find("\nI9223372036854775807\n"), std::string::npos);
    EXPECT_EQ(Logformat::dekodieren(bytes), liste);
}

// One byte replaced, inserted or removed somewhere in the two-record log. Each breaks the layout,
// so each must make the read fail.
struct Verfaelschung {
    const char* name;
    std::string_view stelle;  // first occurrence of this text in the log...
    std::size_t versatz;      // ...and the position of the changed byte within it
    enum { ersetzt, eingefuegt, entfernt } art;
    char zeichen;
};

std::string verfaelscht(const Verfaelschung& v) {
    std::string bytes = ZWEI_EINTRAEGE;
    const std::size_t stelle = bytes.find(v.stelle);
    EXPECT_NE(stelle, std::string::npos) << v.stelle;
    const std::size_t pos = stelle + v.versatz;
    switch (v.art) {
        case Verfaelschung::ersetzt:
            bytes[pos] = v.zeichen;
            break;
        case Verfaelschung::eingefuegt:
            bytes.insert(pos, 1, v.zeichen);
            break;
        case Verfaelschung::entfernt:
            bytes.erase(pos, 1);
            break;
    }
    return bytes;
}

const Verfaelschung VERFAELSCHUNGEN[] = {
    {"Listenanfang ohne Klammer", "(lp0", 0, Verfaelschung::ersetzt, '['},
    {"Liste gross geschrieben", "(lp0", 1, Verfaelschung::ersetzt, 'L'},
    {"Liste mit Referenz 1", "(lp0", 3, Verfaelschung::ersetzt, '1'},
    {"CR statt LF", "(lp0\n", 4, Verfaelschung::ersetzt, '\r'},
    {"CR vor LF", "(lp0\n", 4, Verfaelschung::eingefuegt, '\r'},
    {"LF fehlt", "I14\n", 3, Verfaelschung::entfernt, 0},
    {"Modulname falsch", "ctime", 4, Verfaelschung::ersetzt, 'r'},
    {"Klassenname falsch", "struct_time", 6, Verfaelschung::ersetzt, '-'},
    {"Konstruktor mit Referenz 2", "\np1\n", 2, Verfaelschung::ersetzt, '2'},
    {"Argumentpaar ohne Klammer", "((I2008", 1, Verfaelschung::ersetzt, 'I'},
    {"Zahl ohne I", "I303", 0, Verfaelschung::ersetzt, 'J'},
    {"Zahl mit fuehrender Null", "I10\n", 1, Verfaelschung::ersetzt, '0'},
    {"Zahl mit Pluszeichen", "I2008", 1, Verfaelschung::ersetzt, '+'},
    {"minus null", "I0\ntp2", 1, Verfaelschung::eingefuegt, '-'},
    {"Minus allein", "I5\n", 1, Verfaelschung::ersetzt, '-'},
    {"Buchstabe in der Zahl", "I2008", 2, Verfaelschung::ersetzt, 'o'},
    {"Leerzeichen vor LF", "I303\n", 4, Verfaelschung::eingefuegt, ' '},
    {"Zahl leer", "I3\ntp6", 1, Verfaelschung::entfernt, 0},
    {"zehnter Wert im Zeitfeld", "tp2\n", 0, Verfaelschung::eingefuegt, 'I'},
    {"Tupelende mit Referenz 3", "tp2\n", 2, Verfaelschung::ersetzt, '3'},
    {"Tupel statt Mapping", "(dp3", 1, Verfaelschung::ersetzt, 't'},
    {"Mapping mit Referenz 4", "(dp3", 3, Verfaelschung::ersetzt, '4'},
    {"Paar mit Referenz 5", "tp4", 2, Verfaelschung::ersetzt, '5'},
    {"Anwendung klein geschrieben", "Rp5", 0, Verfaelschung::ersetzt, 'r'},
    {"Endzeit mit Referenz 6", "Rp5", 2, Verfaelschung::ersetzt, '6'},
    {"Referenz mit fuehrender Null", "Rp10", 2, Verfaelschung::eingefuegt, '0'},
    {"Eintrag mit Referenz 7", "tp6", 2, Verfaelschung::ersetzt, '7'},
    {"Eintrag nicht angehaengt", "a(g1", 0, Verfaelschung::ersetzt, 'A'},
    {"Anhaengen fehlt", "a(g1", 0, Verfaelschung::entfernt, 0},
    {"zweiter Eintrag holt Referenz 2", "(g1", 2, Verfaelschung::ersetzt, '2'},
    {"zweiter Eintrag benennt neu", "(g1", 1, Verfaelschung::ersetzt, 'c'},
    {"zweiter Eintrag ohne Klammer", "(g1", 0, Verfaelschung::ersetzt, ')'},
    {"zweite Endzeit mit Referenz 11", "Rp10", 3, Verfaelschung::ersetzt, '1'},
    {"letzte Referenz verdoppelt", "tp11", 3, Verfaelschung::eingefuegt, '1'},
    {"Ende ist kein Punkt", "a.", 1, Verfaelschung::ersetzt, ','},
    {"Ende fehlt", "a.", 1, Verfaelschung::entfernt, 0},
    {"LF nach dem Ende", "a.", 2, Verfaelschung::eingefuegt, '\n'},
    {"Nullbyte nach dem Ende", "a.", 2, Verfaelschung::eingefuegt, '\0'},
};

TEST(Logformat, JedeVerfaelschungDesAufbausWirdAbgelehnt) {
    ASSERT_TRUE(Logformat::dekodieren(ZWEI_EINTRAEGE));
    for (const Verfaelschung& v : VERFAELSCHUNGEN) {
        const std::string bytes = verfaelscht(v);
        EXPECT_NE(bytes, ZWEI_EINTRAEGE) << v.name;
        EXPECT_EQ(Logformat::dekodieren(bytes), std::nullopt) << v.name;
    }
}

// Reading up to the damage names the changed byte, or the next one where the change could still
// have begun a valid log ("I0" before "I00"), and gives the records that end before it.
TEST(Logformat, LesenBisZumFehlerNenntDieStelleDerVerfaelschung) {
    // Where the records end: just after their "a".
    const std::size_t ende_erster = EIN_EINTRAG.size() - 1;
    const std::size_t ende_zweiter = ZWEI_EINTRAEGE.size() - 1;
    for (const Verfaelschung& v : VERFAELSCHUNGEN) {
        SCOPED_TRACE(v.name);
        const std::size_t pos = ZWEI_EINTRAEGE.find(v.stelle) + v.versatz;
        const Logformat::Teillesung gelesen = Logformat::lesenBisZumFehler(verfaelscht(v));
        ASSERT_TRUE(gelesen.fehlerstelle);
        EXPECT_GE(*gelesen.fehlerstelle, pos);
        EXPECT_LE(*gelesen.fehlerstelle, pos + 1);
        std::vector<Logeintrag> davor;
        if (pos >= ende_erster) {
            davor.push_back(ERSTER);
        }
        if (pos >= ende_zweiter) {
            davor.push_back(ZWEITER);
        }
        EXPECT_EQ(gelesen.eintraege, davor);
        // Where those records end (after the list's start, the empty log without its final
        // ".", when there are none).
        const std::size_t listenanfang = LEER.size() - 1;
        const std::size_t bis[] = {pos < listenanfang ? 0 : listenanfang, ende_erster,
                                   ende_zweiter};
        EXPECT_EQ(gelesen.vollstaendigBis, bis[davor.size()]);
    }
    const Logformat::Teillesung ganz = Logformat::lesenBisZumFehler(ZWEI_EINTRAEGE);
    EXPECT_FALSE(ganz.fehlerstelle);
    EXPECT_EQ(ganz.eintraege, (std::vector<Logeintrag>{ERSTER, ZWEITER}));
    EXPECT_EQ(ganz.vollstaendigBis, ende_zweiter);
}

// A log cut off anywhere: exactly the records complete before the cut, and the cut as the place.
TEST(Logformat, AbgeschnittenesLogGibtNurVollstaendigeEintraege) {
    for (std::size_t schnitt = 0; schnitt < DREI_EINTRAEGE.size(); ++schnitt) {
        SCOPED_TRACE("abgeschnitten nach " + std::to_string(schnitt) + " Bytes");
        const Logformat::Teillesung gelesen =
            Logformat::lesenBisZumFehler(std::string_view(DREI_EINTRAEGE).substr(0, schnitt));
        EXPECT_EQ(gelesen.eintraege, vollstaendigVor(schnitt));
        EXPECT_EQ(gelesen.fehlerstelle, schnitt);
    }
}

// Every possible replacement of every byte: the reader may only accept a changed digit of a field
// value, and then exactly as the writer would spell the new value.
TEST(Logformat, NurGeaenderteWerteBleibenLesbar) {
    const std::string& log = ZWEI_EINTRAEGE;
    std::vector<bool> in_wert(log.size(), false);
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] == 'I') {
            for (std::size_t j = i + 1; log[j] != '\n'; ++j) {
                in_wert[j] = true;
            }
        }
    }
    for (std::size_t pos = 0; pos < log.size(); ++pos) {
        for (int wert = 0; wert < 256; ++wert) {
            std::string bytes = log;
            bytes[pos] = static_cast<char>(wert);
            if (bytes == log) {
                continue;
            }
            const auto liste = Logformat::dekodieren(bytes);
            if (liste) {
                EXPECT_TRUE(in_wert[pos]) << "Byte " << pos << " als " << wert;
                EXPECT_EQ(Logformat::kodieren(*liste), bytes) << "Byte " << pos << " als " << wert;
            }
        }
    }
}

// Deviations that no single byte makes but that a hand edit or another program easily does.
TEST(Logformat, FremdeSchreibweisenWerdenAbgelehnt) {
    std::string crlf;
    for (char zeichen : EIN_EINTRAG) {
        crlf += zeichen == '\n' ? std::string("\r\n") : std::string(1, zeichen);
    }
    const std::string zu_gross =
        zeilen({"(lp0", "(ctime", "struct_time", "p1",  "((I9223372036854775808",
                "I10",  "I29",    "I14",         "I5",  "I7",
                "I2",   "I303",   "I0",          "tp2", "(dp3",
                "tp4",  "Rp5",    "I12",         "I3",  "tp6",
                "a."});
    const std::string abgelehnt[] = {
        "",
        ".",
        "(lp0\n",
        crlf,
        zu_gross,
        EIN_EINTRAG + EIN_EINTRAG,
        // the second record naming the constructor again instead of taking it by reference
        ZWEI_EINTRAEGE.substr(0, 94 - 1) + EIN_EINTRAG.substr(5),
    };
    for (const std::string& bytes : abgelehnt) {
        EXPECT_EQ(Logformat::dekodieren(bytes), std::nullopt) << bytes;
    }
}

}  // namespace
}  // namespace blokwerk
