/*
 * Writes a generated log into a temporary directory, times several ways of listing it, prints the
 * ratios and removes the directory. The ways are wrapped as sides holding the work to be timed,
 * and `medians` returns its figures in the order of the sides. The plain reader stands first in
 * both runs, so index 0 is the baseline that `zeile` divides by.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_harness.hpp"
#include "blokwerk/spiellog.hpp"
#include "programm.hpp"

// How fast the score list reads a long log: 100,000 games, about eight megabytes, listed whole,
// best ten and as JSON, against the game's own reader of the same file alone.
namespace {

constexpr int SPIELE = 100000;

// Builds the records from the counter alone, so repeated runs read the same log. The weekday need
// not match the date. For k = 1 the counters are 7919 % 3000 = 1919 and 104729 % 40 = 9.
std::vector<blokwerk::Logeintrag> vieleSpiele() {
    std::vector<blokwerk::Logeintrag> spiele;
    spiele.reserve(SPIELE);
    // 64 bits are needed: the last k times 104729 is about 10.5 billion.
    for (std::int64_t k = 0; k < SPIELE; ++k) {
        spiele.push_back({{2008 + k / 20000, 1 + k % 12, 1 + k % 28, k % 24, k % 60, k % 60, k % 7,
                           1 + k % 365, k % 3 - 1},
                          k * 7919 % 3000,
                          k * 104729 % 40});
    }
    return spiele;
}

// The arguments are captured by copy, because the lambda runs after the caller's temporary vector
// is gone.
zib::bench::Side liste(const std::vector<std::string>& argumente) {
    return {[argumente] {
        std::ostringstream aus;
        std::ostringstream fehler;
        if (blokwerk::bestenliste::bestenliste(argumente, aus, fehler) != 0) {
            std::fprintf(stderr, "%s", fehler.str().c_str());
        }
    }};
}

// The installed program as a person starts it, its output going nowhere.
zib::bench::Side prozess(const std::string& datei) {
    return {[datei] {
        // Local strings give argv the writable `char*` it requires and live until the child has
        // been waited for.
        std::string programm = BLOKWERK_BESTENLISTE;
        std::string alle = "--alle";
        std::string name = datei;
        char* argv[] = {programm.data(), alle.data(), name.data(), nullptr};
        posix_spawn_file_actions_t umleitung;
        posix_spawn_file_actions_init(&umleitung);
        posix_spawn_file_actions_addopen(&umleitung, 1, "/dev/null", O_WRONLY, 0);
        pid_t kind = 0;
        if (posix_spawn(&kind, argv[0], &umleitung, nullptr, argv, environ) == 0) {
            int status = 0;
            // Waiting inside the timed work makes the figure cover the child's whole run, not just
            // its start.
            waitpid(kind, &status, 0);
        }
        posix_spawn_file_actions_destroy(&umleitung);
    }};
}

// Times are in microseconds, hence the factor 1e6: 200,000 us for 100,000 games gives 500,000
// records/s.
void zeile(const char* name, double liste_us, double leser_us) {
    std::printf(
        "%s vs the game's own reader, %d games: %.0f us vs %.0f us, ratio %.3f, "
        "%.0f records/s\n",
        name, SPIELE, liste_us, leser_us, liste_us / leser_us, SPIELE / liste_us * 1e6);
    std::fflush(stdout);
}

}  // namespace

int main() {
    // The process id keeps simultaneous runs out of one another's directory.
    const std::filesystem::path verzeichnis =
        std::filesystem::temp_directory_path() /
        ("blokwerk_bestenliste_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(verzeichnis);
    const std::filesystem::path log = verzeichnis / "blokwerk.log";
    if (!blokwerk::Spiellog::schreiben(log, vieleSpiele())) {
        std::fprintf(stderr, "cannot write %s\n", log.c_str());
        return 1;
    }
    const zib::bench::Side leser{[&] { blokwerk::Spiellog::lesen(log); }};
    const std::vector<double> zeiten =
        zib::bench::medians(1,
                            {leser, liste({"--alle", log.string()}), liste({log.string()}),
                             liste({"--json", "--alle", log.string()})},
                            11);
    zeile("score list --alle", zeiten[1], zeiten[0]);
    zeile("score list, best ten", zeiten[2], zeiten[0]);
    zeile("score list --json --alle", zeiten[3], zeiten[0]);
    // Apart, so that starting processes does not disturb the figures above.
    const std::vector<double> mit_prozess =
        zib::bench::medians(1, {leser, prozess(log.string())}, 11);
    zeile("score list --alle as a process", mit_prozess[1], mit_prozess[0]);
    std::filesystem::remove_all(verzeichnis);
    return 0;
}
