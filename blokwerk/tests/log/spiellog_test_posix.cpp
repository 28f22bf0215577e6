// The log step on what only POSIX systems have: links (one to nowhere holds a name as well as a
// file does) and a directory in which nothing can be created, for root a read-only bind mount.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "beispiellogs.hpp"
#include "spielende.hpp"

namespace blokwerk {
namespace {

using namespace testlogs;

// A kept log is never replaced: the next one takes the next free name, passing over anything
// that holds a name, even a link to nowhere.
TEST_F(Spielende, JedesUnlesbareLogBekommtEinenFreienNamen) {
    const std::string kaputt[] = {"erstes", "zweites", "drittes"};
    std::filesystem::create_symlink(verzeichnis / "nirgends",
                                    verzeichnis / "blokwerk.log.defekt.3");
    const char* namen[] = {"blokwerk.log.defekt", "blokwerk.log.defekt.2", "blokwerk.log.defekt.4"};
    for (std::size_t i = 0; i < 3; ++i) {
        dateiSchreiben(log, kaputt[i]);
        EXPECT_EQ(spielEndet(12, 3, ersteZeit()), NEU + aufbewahrt(namen[i]));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dateiInhalt(verzeichnis / namen[i]), kaputt[i]);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(verzeichnis / "blokwerk.log.defekt.3"));
    EXPECT_FALSE(std::filesystem::exists(verzeichnis / "nirgends"));
    EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
}

// A link is neither kept nor followed: the new log takes the link's name, and the damaged file
// it pointed to stays where it is, untouched.
TEST_F(Spielende, LinkAufUnlesbaresLogWirdNichtAufbewahrt) {
    dateiSchreiben(verzeichnis / "ziel", "kaputt");
    std::filesystem::create_symlink(verzeichnis / "ziel", log);
    EXPECT_EQ(spielEndet(12, 3, ersteZeit()), NEU);
    EXPECT_FALSE(std::filesystem::is_symlink(log));
    EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
    EXPECT_EQ(dateiInhalt(verzeichnis / "ziel"), "kaputt");
    EXPECT_EQ(andereDateien(), std::vector<std::string>{"ziel"});
}

// A directory in which nothing can be created or renamed: for other users one without write
// permission, for root (who ignores permissions) a read-only bind mount of it.
class NurLesbaresVerzeichnis : public Spielende {
  protected:
    void SetUp() override {
        Spielende::SetUp();
        dateiSchreiben(log, KAPUTT);
        if (::geteuid() != 0) {
            ASSERT_EQ(::chmod(verzeichnis.c_str(), 0555), 0);
            return;
        }
        if (::mount(verzeichnis.c_str(), verzeichnis.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            GTEST_SKIP() << "no bind mount here (" << std::strerror(errno) << ")";
        }
        gemountet_ = true;
        if (::mount(nullptr, verzeichnis.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                    nullptr) != 0) {
            GTEST_SKIP() << "no read-only remount here (" << std::strerror(errno) << ")";
        }
    }
    void TearDown() override {
        if (gemountet_) {
            EXPECT_EQ(::umount2(verzeichnis.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
        ::chmod(verzeichnis.c_str(), 0700);
        Spielende::TearDown();
    }

    static inline const std::string KAPUTT = ZWEI_EINTRAEGE.substr(0, 100);
    bool gemountet_ = false;
};

// The damaged log cannot be kept there, so it is not replaced either, not even in place.
TEST_F(NurLesbaresVerzeichnis, UnlesbaresLogBleibtWieEsWar) {
    EXPECT_EQ(spielEndet(12, 3, ersteZeit()), NEU + SCHREIBFEHLER);
    EXPECT_EQ(dateiInhalt(log), KAPUTT);
    EXPECT_TRUE(andereDateien().empty());
}

}  // namespace
}  // namespace blokwerk
