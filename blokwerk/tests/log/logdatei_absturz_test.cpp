// The log is replaced whole at every game end. Whatever stops the write, the next game must find
// the old log or the new one, never a damaged one that it would throw away with all its records.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "beispiellogs.hpp"
#include "blokwerk/logdatei.hpp"
#include "blokwerk/logformat.hpp"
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
    const Fall faelle[] = {
        {"kein Temp, vor Ort", {Schreibschritt::temp_anlegen}, DREI_EINTRAEGE, ""},
        {"weder Temp noch vor Ort",
         {Schreibschritt::temp_anlegen, Schreibschritt::vor_ort_oeffnen},
         ZWEI_EINTRAEGE,
         SCHREIBFEHLER},
        {"Schreiben", {Schreibschritt::daten_schreiben}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
        {"Sync", {Schreibschritt::datei_sync}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
        {"Schliessen", {Schreibschritt::datei_schliessen}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
        {"Umbenennen", {Schreibschritt::umbenennen}, ZWEI_EINTRAEGE, SCHREIBFEHLER},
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

// Where no temporary file can be made the log is rewritten in place. A step that fails there, at
// any point and whether the log grows or shrinks, must still leave the old log as it was.
TEST_F(Absturz, VersagenderSchrittVorOrtLaesstAltesLog) {
    struct Fall {
        const char* name;
        std::string alt;
        std::string ausgabe_vorher;
        std::string neu;
    };
    const std::string unlesbar_und_laenger = ZWEI_EINTRAEGE + ZWEI_EINTRAEGE;
    const Fall faelle[] = {
        {"Log waechst", ZWEI_EINTRAEGE, "", Logformat::kodieren({ERSTER, ZWEITER, ERSTER})},
        {"Log schrumpft", unlesbar_und_laenger, NEU, EIN_EINTRAG},
    };
    const auto spielEndet = [&](const std::function<bool(Schreibschritt)>& sonst) {
        std::ostringstream ausgabe;
        const Schreibnaht naht{
            [&](Schreibschritt s) { return s != Schreibschritt::temp_anlegen && sonst(s); }, BLOCK};
        Spiellog::eintragen(12, 3, ersteZeit(), Logumgebung{log, &ausgabe, &naht});
        return ausgabe.str();
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        std::vector<Schreibschritt> schritte;
        dateiSchreiben(log, fall.alt);
        ASSERT_EQ(spielEndet([&](Schreibschritt s) {
                      schritte.push_back(s);
                      return true;
                  }),
                  fall.ausgabe_vorher);
        ASSERT_EQ(dateiInhalt(log), fall.neu);

        for (std::size_t punkt = 0; punkt < schritte.size(); ++punkt) {
            SCOPED_TRACE("Versagen bei Schritt " + std::to_string(punkt));
            dateiSchreiben(log, fall.alt);
            std::size_t gezaehlt = 0;
            EXPECT_EQ(spielEndet([&](Schreibschritt) { return gezaehlt++ != punkt; }),
                      fall.ausgabe_vorher + SCHREIBFEHLER);
            EXPECT_EQ(dateiInhalt(log), fall.alt);
            EXPECT_TRUE(andereDateien().empty());
        }
    }
}

// A real full disk, for root: a tmpfs of two pages and three inodes (its root, the log, a file that
// takes the remaining page). No temporary file can be created, so the log is rewritten in place,
// and whatever needs a further page fails as it would on a full disk.
class VollePlatte : public ImTempVerzeichnis {
  protected:
    void SetUp() override {
        ImTempVerzeichnis::SetUp();
        const std::string optionen = "size=" + std::to_string(2 * SEITE) + ",nr_inodes=3,mode=0700";
        if (::mount("blokwerk_test", verzeichnis.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    optionen.c_str()) != 0) {
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno)
                         << "); the in-place tests with an injected failure cover this case";
        }
        gemountet_ = true;
    }
    void TearDown() override {
        if (gemountet_) {
            EXPECT_EQ(::umount2(verzeichnis.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
        ImTempVerzeichnis::TearDown();
    }

    // Fills every free page and checks that no file can be created any more.
    void platteFuellen() {
        const int fd =
            ::open((verzeichnis / "fuellung").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::string seite(SEITE, 'x');
        while (::write(fd, seite.data(), seite.size()) > 0) {
        }
        const int fehler = errno;
        ::close(fd);
        ASSERT_EQ(fehler, ENOSPC) << std::strerror(fehler);
        ASSERT_LT(::open((verzeichnis / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), 0);
        ASSERT_EQ(errno, ENOSPC);
    }

    std::string spielEndet() {
        std::ostringstream ausgabe;
        Spiellog::eintragen(12, 3, ersteZeit(), Logumgebung{log, &ausgabe});
        return ausgabe.str();
    }

    static inline const std::size_t SEITE = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    bool gemountet_ = false;
};

TEST_F(VollePlatte, FehlenderPlatzLaesstAltesLogUnveraendert) {
    // The longest log that fits one page, while it does not with this game's record added.
    std::vector<Logeintrag> liste;
    std::vector<Logeintrag> mit_neuem{ERSTER};
    while (Logformat::kodieren(mit_neuem).size() <= SEITE) {
        liste = mit_neuem;
        mit_neuem.push_back(ERSTER);
    }
    const std::string alt = Logformat::kodieren(liste);
    dateiSchreiben(log, alt);
    platteFuellen();

    EXPECT_EQ(spielEndet(), SCHREIBFEHLER);
    EXPECT_EQ(dateiInhalt(log), alt);
    EXPECT_EQ(andereDateien(), std::vector<std::string>{"fuellung"});
}

// On the same full disk a log that keeps within its page is still written.
TEST_F(VollePlatte, PlatzImLogSelbstReichtZumSchreibenVorOrt) {
    dateiSchreiben(log, ZWEI_EINTRAEGE);
    platteFuellen();

    EXPECT_EQ(spielEndet(), "");
    EXPECT_EQ(dateiInhalt(log), Logformat::kodieren({ERSTER, ZWEITER, ERSTER}));
    EXPECT_EQ(andereDateien(), std::vector<std::string>{"fuellung"});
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
