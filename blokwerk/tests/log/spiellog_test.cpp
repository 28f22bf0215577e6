#include "blokwerk/spiellog.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "beispiellogs.hpp"
#include "blokwerk/logformat.hpp"

namespace blokwerk {
namespace {

using namespace testlogs;

class Spielende : public ImTempVerzeichnis {
  protected:
    // One game end with the given counters and time; returns what the step printed.
    std::string spielEndet(int anz_zeilenfall, int anz_zeilenweg, const std::tm& jetzt) {
        return spielEndetMit(log, anz_zeilenfall, anz_zeilenweg, jetzt);
    }
    static std::string spielEndetMit(const std::filesystem::path& datei, int anz_zeilenfall,
                                     int anz_zeilenweg, const std::tm& jetzt) {
        std::ostringstream ausgabe;
        Spiellog::eintragen(anz_zeilenfall, anz_zeilenweg, jetzt, Logumgebung{datei, &ausgabe});
        return ausgabe.str();
    }
};

TEST_F(Spielende, ErstesSpielLegtNeueLogdateiAn) {
    EXPECT_EQ(spielEndet(12, 3, ersteZeit()), NEU);
    EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
    EXPECT_TRUE(andereDateien().empty());
}

TEST_F(Spielende, WeitereSpieleHaengenOhneMeldungAn) {
    dateiSchreiben(log, EIN_EINTRAG);
    EXPECT_EQ(spielEndet(0, 0, zweiteZeit()), "");
    EXPECT_EQ(dateiInhalt(log), ZWEI_EINTRAEGE);

    EXPECT_EQ(spielEndet(1000, 25, dritteZeit()), "");
    const std::string drei = dateiInhalt(log);
    EXPECT_EQ(drei.substr(0, ZWEI_EINTRAEGE.size() - 1),
              ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1));
    EXPECT_EQ(drei.substr(ZWEI_EINTRAEGE.size() - 1), DRITTER_ANHANG);
    EXPECT_EQ(Spiellog::lesen(log), (std::vector<Logeintrag>{ERSTER, ZWEITER, DRITTER}));
    EXPECT_TRUE(andereDateien().empty());
}

TEST_F(Spielende, LeeresLogWirdOhneMeldungGelesen) {
    dateiSchreiben(log, LEER);
    EXPECT_EQ(spielEndet(12, 3, ersteZeit()), "");
    EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
}

// The file's identity on its file system: a kept log is the same file under another name, not a
// copy of it.
ino_t dateinummer(const std::filesystem::path& datei) {
    struct stat angabe {};
    EXPECT_EQ(::lstat(datei.c_str(), &angabe), 0) << datei;
    return angabe.st_ino;
}

// An unreadable log gives way to a new one, but its bytes are kept beside it, whatever the damage.
TEST_F(Spielende, UnlesbaresLogWirdAufbewahrtUndNeuAngelegt) {
    std::string ein_byte_anders = ZWEI_EINTRAEGE;
    ein_byte_anders[ein_byte_anders.find("I307")] = 'J';
    std::string falsche_referenz = ZWEI_EINTRAEGE;
    falsche_referenz.replace(falsche_referenz.find("Rp10"), 4, "Rp11");
    std::string umgeschrieben = ZWEI_EINTRAEGE;
    umgeschrieben.replace(umgeschrieben.find("I307"), 4, "I 307");
    const std::pair<const char*, std::string> kaputt[] = {
        {"ein Byte anders", ein_byte_anders},
        {"letztes Byte fehlt", ZWEI_EINTRAEGE.substr(0, ZWEI_EINTRAEGE.size() - 1)},
        {"Bytes nach dem Ende", ZWEI_EINTRAEGE + "\n"},
        {"falsche Referenznummer", falsche_referenz},
        {"leere Datei", ""},
        {"abgeschnitten", ZWEI_EINTRAEGE.substr(0, 100)},
        {"von Hand umgeschrieben", umgeschrieben},
        {"fremde Datei", "Highscore: 99999\n"},
    };
    for (const auto& [name, alt] : kaputt) {
        SCOPED_TRACE(name);
        std::filesystem::remove(verzeichnis / "blokwerk.log.defekt");
        dateiSchreiben(log, alt);
        const ino_t alte_datei = dateinummer(log);
        EXPECT_EQ(spielEndet(12, 3, ersteZeit()), NEU + aufbewahrt("blokwerk.log.defekt"));
        EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
        EXPECT_EQ(dateiInhalt(verzeichnis / "blokwerk.log.defekt"), alt);
        EXPECT_EQ(dateinummer(verzeichnis / "blokwerk.log.defekt"), alte_datei);
        EXPECT_EQ(andereDateien(), std::vector<std::string>{"blokwerk.log.defekt"});
    }
}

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

// Ways to make the log unwritable that hold even for root, who ignores file permissions.
TEST_F(Spielende, NichtSchreibbaresLogMeldetBeidesUndKehrtZurueck) {
    const std::filesystem::path log_ist_verzeichnis = verzeichnis / "a" / "blokwerk.log";
    std::filesystem::create_directories(log_ist_verzeichnis);
    const std::filesystem::path verzeichnis_fehlt = verzeichnis / "fehlt" / "blokwerk.log";
    const std::filesystem::path eltern_ist_datei = verzeichnis / "datei" / "blokwerk.log";
    dateiSchreiben(verzeichnis / "datei", "kein Verzeichnis");

    for (const auto& datei : {log_ist_verzeichnis, verzeichnis_fehlt, eltern_ist_datei}) {
        SCOPED_TRACE(datei);
        EXPECT_EQ(spielEndetMit(datei, 12, 3, ersteZeit()), NEU + SCHREIBFEHLER);
    }
    EXPECT_TRUE(std::filesystem::is_directory(log_ist_verzeichnis));
    EXPECT_TRUE(std::filesystem::is_empty(log_ist_verzeichnis));
    // No temporary file is left behind beside the log that could not be replaced.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(verzeichnis / "a"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_FALSE(std::filesystem::exists(verzeichnis / "fehlt"));
    EXPECT_EQ(dateiInhalt(verzeichnis / "datei"), "kein Verzeichnis");
}

// The game's own entry: the real clock and "blokwerk.log" in the working directory.
TEST_F(Spielende, SpielEintragSchreibtInsArbeitsverzeichnis) {
    const std::filesystem::path vorheriges = std::filesystem::current_path();
    std::filesystem::current_path(verzeichnis);
    const std::time_t vorher = std::time(nullptr);
    Spiellog::eintragen(7, 2);
    const std::time_t nachher = std::time(nullptr);
    std::filesystem::current_path(vorheriges);

    const auto liste = Spiellog::lesen(log);
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->size(), 1u);
    EXPECT_EQ(liste->front().anz_zeilenfall, 7);
    EXPECT_EQ(liste->front().anz_zeilenweg, 2);
    // The record holds the local time of some second between the two clock readings.
    bool zeit_passt = false;
    for (std::time_t t = vorher; t <= nachher && !zeit_passt; ++t) {
        std::tm zerlegt{};
        ASSERT_NE(localtime_r(&t, &zerlegt), nullptr);
        zeit_passt = Endzeit::aus(zerlegt) == liste->front().endzeit;
    }
    EXPECT_TRUE(zeit_passt) << Logformat::kodieren(*liste);
}

}  // namespace
}  // namespace blokwerk
