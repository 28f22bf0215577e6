// What only POSIX systems have: a full disk made of a small tmpfs, and access rights that the
// replacement of the log keeps.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
class Rechte : public ImTempVerzeichnis {};

TEST_F(Rechte, ErsatzBehaeltDieRechteDesLogs) {
    dateiSchreiben(log, ZWEI_EINTRAEGE);
    ASSERT_EQ(::chmod(log.c_str(), 0640), 0);
    ASSERT_TRUE(Logdatei::ersetzen(log, DREI_EINTRAEGE));
    struct stat danach {};
    ASSERT_EQ(::stat(log.c_str(), &danach), 0);
    EXPECT_EQ(danach.st_mode & 07777, 0640u);
    EXPECT_EQ(dateiInhalt(log), DREI_EINTRAEGE);
}

}  // namespace
}  // namespace blokwerk
