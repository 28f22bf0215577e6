// "blokwerk.log" need not be a file at all: a FIFO, a device or something endless behind a link.
// The log step must neither wait on such a thing nor fill memory from it, and must still return.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "beispiellogs.hpp"
#include "blokwerk/logdatei.hpp"
#include "blokwerk/spiellog.hpp"

namespace blokwerk {
namespace {

using namespace testlogs;

class Sonderdatei : public ImTempVerzeichnis {
  protected:
    std::string spielEndet(const Schreibnaht* naht = nullptr) {
        std::ostringstream ausgabe;
        Spiellog::eintragen(12, 3, ersteZeit(), Logumgebung{log, &ausgabe, naht});
        return ausgabe.str();
    }

    void fifoAnlegen(const std::filesystem::path& pfad) {
        ASSERT_EQ(::mkfifo(pfad.c_str(), 0600), 0) << pfad;
    }

    // A sparse file: it takes no disk space however large it claims to be.
    void dateiDerGroesse(const std::filesystem::path& pfad, std::uintmax_t groesse) {
        dateiSchreiben(pfad, "");
        std::filesystem::resize_file(pfad, groesse);
    }

    // Makes "blokwerk.log" the special file of the given kind.
    void logAls(const std::string& art) {
        if (art == "FIFO") {
            fifoAnlegen(log);
        } else if (art == "Link auf FIFO") {
            fifoAnlegen(verzeichnis / "rohr");
            std::filesystem::create_symlink(verzeichnis / "rohr", log);
        } else if (art == "Link auf /dev/zero") {
            std::filesystem::create_symlink("/dev/zero", log);
        } else if (art == "Link auf /dev/null") {
            std::filesystem::create_symlink("/dev/null", log);
        } else {
            FAIL() << art;
        }
    }
};

// Nothing reads such a log: the step starts a new one, which takes the name from the special file
// or link and leaves what it pointed to alone. Only a regular file is kept, so nothing else is.
TEST_F(Sonderdatei, KeineRegulaereDateiGiltAlsUnlesbaresLog) {
    for (const std::string art : {"FIFO", "Link auf FIFO", "Link auf /dev/zero"}) {
        SCOPED_TRACE(art);
        std::filesystem::remove(log);
        logAls(art);
        EXPECT_EQ(spielEndet(), NEU);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log)));
        EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
        EXPECT_FALSE(std::filesystem::exists(
            std::filesystem::symlink_status(verzeichnis / "blokwerk.log.defekt")));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(verzeichnis / "rohr"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero"));
}

// Where the log must be rewritten in place, a special file is not written to either: a FIFO
// without a reader would wait for one for ever, and /dev/null would swallow the record while
// reporting success.
TEST_F(Sonderdatei, VorOrtWirdNurEineRegulaereDateiBeschrieben) {
    const Schreibnaht kein_temp{[](Schreibschritt s) { return s != Schreibschritt::temp_anlegen; }};
    for (const std::string art : {"FIFO", "Link auf FIFO", "Link auf /dev/null"}) {
        SCOPED_TRACE(art);
        std::filesystem::remove(log);
        logAls(art);
        EXPECT_EQ(spielEndet(&kein_temp), NEU + SCHREIBFEHLER);
        EXPECT_FALSE(std::filesystem::is_regular_file(log));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(verzeichnis / "rohr"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// A log is about 80 bytes a game; anything beyond the cap is not a log of this game and is not
// read into memory.
TEST_F(Sonderdatei, UeberGrosseDateiWirdNichtGelesen) {
    const std::filesystem::path genau = verzeichnis / "genau";
    dateiDerGroesse(genau, Logdatei::HOECHSTGROESSE);
    const auto gelesen = Logdatei::laden(genau);
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(gelesen->size(), Logdatei::HOECHSTGROESSE);

    dateiDerGroesse(log, Logdatei::HOECHSTGROESSE + 1);
    EXPECT_FALSE(Logdatei::laden(log));
    EXPECT_EQ(spielEndet(), NEU + aufbewahrt("blokwerk.log.defekt"));
    EXPECT_EQ(dateiInhalt(log), EIN_EINTRAG);
    // Kept by its name alone: the file is neither read nor copied.
    EXPECT_EQ(std::filesystem::file_size(verzeichnis / "blokwerk.log.defekt"),
              Logdatei::HOECHSTGROESSE + 1);
}

}  // namespace
}  // namespace blokwerk
