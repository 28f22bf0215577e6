// The real program writing to a full disk (/dev/full): its standard output goes straight into
// the device, which only POSIX systems have.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bestenliste_hilfen.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;

class ProgrammAufGeraet : public Bestenliste {
  protected:
    void SetUp() override {
        Bestenliste::SetUp();
        // The output goes beside the directory under test, which must stay untouched.
        ausgaben_ = verzeichnis.string() + ".aus";
        std::filesystem::create_directory(ausgaben_);
    }
    void TearDown() override {
        std::filesystem::remove_all(ausgaben_);
        Bestenliste::TearDown();
    }

    // Runs the program in the test's directory; `stdout_nach` may name where its output goes.
    Lauf starten(const std::vector<std::string>& argumente,
                 const std::string& stdout_nach = std::string()) {
        const std::string aus = stdout_nach.empty() ? (ausgaben_ / "aus").string() : stdout_nach;
        const std::string fehler = (ausgaben_ / "fehler").string();
        std::vector<std::string> worte{BLOKWERK_BESTENLISTE};
        worte.insert(worte.end(), argumente.begin(), argumente.end());
        std::vector<char*> argv;
        for (std::string& wort : worte) {
            argv.push_back(wort.data());
        }
        argv.push_back(nullptr);
        const pid_t kind = ::fork();
        if (kind == 0) {
            const int aus_fd = ::open(aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int fehler_fd = ::open(fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (::chdir(verzeichnis.c_str()) != 0 || aus_fd < 0 || fehler_fd < 0 ||
                ::dup2(aus_fd, 1) < 0 || ::dup2(fehler_fd, 2) < 0) {
                ::_exit(127);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Lauf lauf;
        int status = 0;
        EXPECT_EQ(::waitpid(kind, &status, 0), kind);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        lauf.status = WEXITSTATUS(status);
        lauf.aus = stdout_nach.empty() ? dateiInhalt(aus) : "";
        lauf.fehler = dateiInhalt(fehler);
        return lauf;
    }

    std::filesystem::path ausgaben_;
};

// A list that could not be written whole is no list: a full disk gives status 2 and says so.
TEST_F(ProgrammAufGeraet, AusgabeAufVolleDiskIstEinFehler) {
    logMit(FUENF_SPIELE);
    const Lauf voll = starten({"--alle"}, "/dev/full");
    EXPECT_EQ(voll.status, 2);
    EXPECT_EQ(voll.fehler, "blokwerk-bestenliste: die Ausgabe konnte nicht geschrieben werden.\n");
}

}  // namespace
}  // namespace blokwerk::bestenliste
