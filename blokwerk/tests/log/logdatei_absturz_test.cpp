// The log is replaced whole at every game end. Whatever stops the write, the next game must find
// the old log or the new one, never a damaged one that it would throw away with all its records.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "beispiellogs.hpp"
#include "blokwerk/logdatei.hpp"
#include "blokwerk/spiellog.hpp"

namespace blokwerk {
namespace {

using namespace testlogs;

class Absturz : public ImTempVerzeichnis {
  protected:
    // The third game's end on the two-record log, with the seam in place; returns the output.
    std::string drittesSpielEndet(const Schreibnaht& naht) {
        std::ostringstream ausgabe;
        Spiellog::eintragen(1000, 25, dritteZeit(), Logumgebung{log, &ausgabe, &naht});
        return ausgabe.str();
    }

    void altesLogHerstellen() {
        for (const auto& eintrag : std::filesystem::directory_iterator(verzeichnis)) {
            std::filesystem::remove_all(eintrag.path());
        }
        dateiSchreiben(log, ZWEI_EINTRAEGE);
    }

    // Small blocks, so that the data go out in many writes and a stop can fall between them.
    static constexpr std::size_t BLOCK = 16;
};

// Runs the step once to learn its sequence of steps, then once per point in a child process
// that kills itself with SIGKILL just before that step.
TEST_F(Absturz, AbbruchAnJedemPunktLaesstAltesOderNeuesLog) {
    std::vector<Schreibschritt> schritte;
    altesLogHerstellen();
    drittesSpielEndet(Schreibnaht{[&](Schreibschritt s) {
                                      schritte.push_back(s);
                                      return true;
                                  },
                                  BLOCK});
    ASSERT_EQ(dateiInhalt(log), DREI_EINTRAEGE);
    ASSERT_GT(std::count(schritte.begin(), schritte.end(), Schreibschritt::daten_schreiben),
              DREI_EINTRAEGE.size() / BLOCK);
    const auto umbenannt =
        std::find(schritte.begin(), schritte.end(), Schreibschritt::umbenennen) + 1;
    ASSERT_LT(umbenannt, schritte.end());

    for (std::size_t punkt = 0; punkt < schritte.size(); ++punkt) {
        SCOPED_TRACE("Abbruch vor Schritt " + std::to_string(punkt));
        altesLogHerstellen();
        const pid_t kind = ::fork();
        ASSERT_NE(kind, -1);
        if (kind == 0) {
            std::size_t gezaehlt = 0;
            drittesSpielEndet(Schreibnaht{[&](Schreibschritt) {
                                              if (gezaehlt++ == punkt) {
                                                  ::kill(::getpid(), SIGKILL);
                                              }
                                              return true;
                                          },
                                          BLOCK});
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        const bool schon_umbenannt =
            schritte.begin() + static_cast<std::ptrdiff_t>(punkt) >= umbenannt;
        EXPECT_EQ(dateiInhalt(log), schon_umbenannt ? DREI_EINTRAEGE : ZWEI_EINTRAEGE);
    }
}

// A step that fails instead of stopping the process. Before the new file has replaced the old
// one, any failure leaves the old log and no temporary file.
TEST_F(Absturz, VersagenderSchrittLaesstAltesLogOderSchreibtVorOrt) {
    struct Fall {
        const char* name;
        std::set<Schreibschritt> verweigert;
        const std::string& log_danach;
        std::string ausgabe;
    };
    const std::string fehler = std::string(Spiellog::MELDUNG_SCHREIBFEHLER) + "\n";
    const Fall faelle[] = {
        {"kein Temp, vor Ort", {Schreibschritt::temp_anlegen}, DREI_EINTRAEGE, ""},
        {"weder Temp noch vor Ort",
         {Schreibschritt::temp_anlegen, Schreibschritt::vor_ort_oeffnen},
         ZWEI_EINTRAEGE,
         fehler},
        {"Schreiben", {Schreibschritt::daten_schreiben}, ZWEI_EINTRAEGE, fehler},
        {"Sync", {Schreibschritt::datei_sync}, ZWEI_EINTRAEGE, fehler},
        {"Schliessen", {Schreibschritt::datei_schliessen}, ZWEI_EINTRAEGE, fehler},
        {"Umbenennen", {Schreibschritt::umbenennen}, ZWEI_EINTRAEGE, fehler},
        {"Verzeichnis-Sync", {Schreibschritt::verzeichnis_sync}, DREI_EINTRAEGE, ""},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        altesLogHerstellen();
        std::set<Schreibschritt> noch_verweigert = fall.verweigert;
        const Schreibnaht naht{[&](Schreibschritt s) { return noch_verweigert.erase(s) == 0; },
                               BLOCK};
        EXPECT_EQ(drittesSpielEndet(naht), fall.ausgabe);
        EXPECT_TRUE(noch_verweigert.empty());
        EXPECT_EQ(dateiInhalt(log), fall.log_danach);
        EXPECT_TRUE(andereDateien().empty());
    }
}

// Rewriting in place would have kept the log's permissions; the replacement must keep them too.
TEST_F(Absturz, ErsatzBehaeltDieRechteDesLogs) {
    altesLogHerstellen();
    ASSERT_EQ(::chmod(log.c_str(), 0640), 0);
    ASSERT_TRUE(Logdatei::ersetzen(log, DREI_EINTRAEGE));
    struct stat danach {};
    ASSERT_EQ(::stat(log.c_str(), &danach), 0);
    EXPECT_EQ(danach.st_mode & 07777, 0640u);
    EXPECT_EQ(dateiInhalt(log), DREI_EINTRAEGE);
}

}  // namespace
}  // namespace blokwerk
