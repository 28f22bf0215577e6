#pragma once

// Shared by the score list's tests: logs written by the game's own writer with known games, and
// a run of the program in this process.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "beispiellogs.hpp"
#include "blokwerk/spiellog.hpp"
#include "programm.hpp"

namespace blokwerk::bestenliste::testhilfen {

using namespace blokwerk::testlogs;

// Besides the three example games: a tie with the first one (162 points, played later) and a
// five-digit score at level 6.
inline const Logeintrag GLEICHSTAND{{2009, 3, 1, 8, 0, 0, 6, 60, 0}, 112, 1};
inline const Logeintrag FUENFSTELLIG{{2010, 7, 14, 20, 15, 30, 2, 195, 1}, 150, 200};

inline const std::vector<Logeintrag> FUENF_SPIELE{ERSTER, ZWEITER, DRITTER, GLEICHSTAND,
                                                  FUENFSTELLIG};

struct Lauf {
    int status = -1;
    std::string aus;
    std::string fehler;
};

inline Lauf ausfuehren(const std::vector<std::string>& argumente) {
    std::ostringstream aus;
    std::ostringstream fehler;
    Lauf lauf;
    lauf.status = bestenliste(argumente, aus, fehler);
    lauf.aus = aus.str();
    lauf.fehler = fehler.str();
    return lauf;
}

class Bestenliste : public ImTempVerzeichnis {
  protected:
    // A log as the game writes it.
    void logMit(const std::vector<Logeintrag>& eintraege) {
        ASSERT_TRUE(Spiellog::schreiben(log, eintraege));
    }
};

inline const std::string KEINE_GEWOEHNLICHE_DATEI =
    "keine gewöhnliche Datei (ein Verzeichnis, eine FIFO oder ein Gerät).";

// Each file refused with its reason, whatever else is asked: one line on standard error that
// names the file and the reason, status 2, nothing on standard output.
inline void dateiFehlerPruefen(
    const std::vector<std::pair<std::filesystem::path, std::string>>& faelle) {
    for (const auto& [datei, grund] : faelle) {
        for (const std::vector<std::string>& optionen :
             {std::vector<std::string>{}, {"--alle"}, {"--json"}, {"--pruefe", "0"}}) {
            std::vector<std::string> argumente = optionen;
            argumente.push_back(datei.string());
            SCOPED_TRACE(testing::PrintToString(argumente));
            const Lauf lauf = ausfuehren(argumente);
            EXPECT_EQ(lauf.status, 2);
            EXPECT_EQ(lauf.aus, "");
            EXPECT_EQ(lauf.fehler, "blokwerk-bestenliste: " + datei.string() + ": " + grund + "\n");
        }
    }
}

}  // namespace blokwerk::bestenliste::testhilfen
