// `sing` on Linux: the command-line player, tested with a stand-in player script.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/constants.hpp"

namespace zib {
namespace {

namespace fs = std::filesystem;
using testing::refusal;

// Records every start in "runs", and per song (its last argument) the process id, the
// arguments one a line and where its standard streams lead. When a FIFO "<song>.gate" exists it
// waits there for a line before it finishes, so a test decides when a background player ends.
// Last it talks on both output streams, which must go nowhere.
constexpr const char* standInPlayer = R"(#!/bin/sh
for song; do :; done
echo $$ >> "$RECORDS/runs"
echo $$ > "$song.pid"
streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)
printf '%s\n' "$streams" > "$song.streams"
if [ -p "$song.gate" ]; then read line < "$song.gate"; fi
for argument; do printf '%s\n' "$argument"; done > "$song.args"
echo "PLAYER-OUT"
echo "PLAYER-ERR" >&2
)";

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// What became of a child process of this test, asked without collecting it.
std::string childState(pid_t pid) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return errno == ECHILD ? "collected" : "unknown";
    }
    return info.si_pid == 0 ? "running" : "finished, not collected";
}

// Blocks until the child has ended, leaving it for its parent code to collect.
void waitUntilEnded(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

// Sends this process's standard output and error into a file while it lives.
class ConsoleCapture {
  public:
    explicit ConsoleCapture(const fs::path& file) {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~ConsoleCapture() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  private:
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// An agent in a scratch directory that is also the working directory, with a stand-in player
// in front of everything else on the search path.
class SoundPlayer : public testing::PoolFixture {
  protected:
    Zib singer{pool, false};
    testing::TempDir dir;
    const fs::path bin = fs::path(dir.path()) / "bin";
    const std::string savedSearchPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path savedWorkingDir = fs::current_path();

    void SetUp() override {
        fs::current_path(dir.path());
        fs::create_directory(bin);
        setenv("RECORDS", dir.path().c_str(), 1);
        // The rest of the search path stays, so that a name that reached a shell could run
        // commands there and leave traces.
        setenv("PATH", (bin.string() + ":" + savedSearchPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedSearchPath.c_str(), 1);
        fs::current_path(savedWorkingDir);
    }

    void installPlayer(const std::string& script, fs::perms mode = fs::perms::owner_all) {
        std::ofstream(bin / "play") << script;
        fs::permissions(bin / "play", mode);
    }
    // A file to play, named `name` in the scratch directory; its absolute name.
    std::string soundFile(const std::string& name) {
        std::ofstream(dir.file(name)) << "RIFF";
        return dir.file(name);
    }
    void gate(const std::string& song) { ASSERT_EQ(mkfifo((song + ".gate").c_str(), 0600), 0); }
    // Lets the player waiting at the song's gate go on; returns once that player is there.
    void openGate(const std::string& song) {
        std::ofstream(song + ".gate") << "go\n";
        fs::remove(song + ".gate");
    }
    pid_t playerOf(const std::string& song) { return std::stoi(readText(song + ".pid")); }
    std::vector<std::string> argumentsOf(const std::string& song) {
        return readLines(song + ".args");
    }
};

std::vector<std::string> playerArguments(const std::string& path) { return {"--no-glob", path}; }

TEST_F(SoundPlayer, InTheForegroundThePlayerHasEndedAndIsCollectedWhenSingReturns) {
    installPlayer(standInPlayer);
    const std::string song = soundFile("tone.wav");
    singer.sing(song);
    EXPECT_EQ(argumentsOf(song), playerArguments(song));
    EXPECT_EQ(childState(playerOf(song)), "collected");
}

TEST_F(SoundPlayer, InTheBackgroundPlayersSoundTogetherAndALaterSingCollectsTheFinished) {
    installPlayer(standInPlayer);
    const std::string first = soundFile("first.wav");
    const std::string second = soundFile("second.wav");
    gate(first);
    gate(second);
    // Both players wait at their gates, so neither call can have waited for its player.
    singer.sing(first, true);
    singer.sing(second, true);
    openGate(first);
    openGate(second);
    const pid_t firstPlayer = playerOf(first);
    const pid_t secondPlayer = playerOf(second);
    waitUntilEnded(firstPlayer);
    waitUntilEnded(secondPlayer);
    EXPECT_EQ(argumentsOf(first), playerArguments(first));
    EXPECT_EQ(argumentsOf(second), playerArguments(second));

    singer.sing(soundFile("later.wav"));
    EXPECT_EQ(childState(firstPlayer), "collected");
    EXPECT_EQ(childState(secondPlayer), "collected");
}

TEST_F(SoundPlayer, ThePlayerReadsNothingAndItsOutputReachesNoConsole) {
    installPlayer(standInPlayer);
    const std::string song = soundFile("tone.wav");
    {
        ConsoleCapture console(dir.file("console.txt"));
        singer.sing(song);
    }
    EXPECT_EQ(readLines(song + ".streams"),
              (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null"}));
    EXPECT_EQ(readText(dir.file("console.txt")), "");
}

TEST_F(SoundPlayer, ASongNameReachesThePlayerAsOneFileNameAndRunsNothing) {
    installPlayer(standInPlayer);
    // Each would run a command, become an option or expand if a shell or the player read it
    // as anything but a file name.
    const std::vector<std::string> names = {
        "two words.wav",
        "a;touch pwned;b.wav",
        "$(touch pwned).wav",
        "`touch pwned`.wav",
        "-n",
        "--help",
        "|touch pwned",
        "http:$(touch pwned)",
        "*.wav",
        "'quoted\".wav",
        "~",
    };
    for (const std::string& name : names) {
        const std::string absolute = soundFile(name);
        // A relative name is made to start with "./": the same file, never an option or a pipe.
        const std::vector<std::pair<std::string, std::string>> forms = {{name, "./" + name},
                                                                        {absolute, absolute}};
        for (const auto& [given, passed] : forms) {
            singer.sing(given);
            EXPECT_EQ(argumentsOf(passed), playerArguments(passed)) << "song " << given;
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("pwned")));
}

TEST_F(SoundPlayer, APlayerThatIsMissingOrFailsIsIgnored) {
    const std::string song = soundFile("tone.wav");
    const std::vector<std::pair<const char*, std::function<void()>>> players = {
        {"no player anywhere", [&] { setenv("PATH", bin.c_str(), 1); }},
        {"player not executable",
         [&] { installPlayer(standInPlayer, fs::perms::owner_read | fs::perms::owner_write); }},
        {"player that fails", [&] { installPlayer("#!/bin/sh\nexit 3\n"); }},
    };
    for (const auto& [situation, prepare] : players) {
        prepare();
        for (bool background : {false, true}) {
            EXPECT_EQ(refusal([&] { singer.sing(song, background); }), "(no error)")
                << situation << (background ? " in the background" : "");
        }
    }
}

TEST_F(SoundPlayer, AFileThatCannotBeReadIsRefusedAndNothingPlays) {
    installPlayer(standInPlayer);
    fs::create_directory(dir.file("folder"));
    const std::vector<std::string> songs = {"missing.wav", dir.file("missing.wav"), "folder",
                                            dir.file("folder"), ""};
    for (const std::string& song : songs) {
        for (bool background : {false, true}) {
            EXPECT_EQ(refusal([&] { singer.sing(song, background); }),
                      "Audiofile " + song + " not found.");
        }
    }
    const std::string locked = soundFile("locked.wav");
    fs::permissions(locked, fs::perms::none);
    if (!std::ifstream(locked).is_open()) {  // the superuser reads it all the same
        EXPECT_EQ(refusal([&] { singer.sing(locked); }), "Audiofile " + locked + " not found.");
    }
    EXPECT_FALSE(fs::exists(dir.file("runs"))) << "the player was started";
}

TEST_F(SoundPlayer, ASongNameWithANulCharacterIsRefusedWholeAndNothingPlays) {
    installPlayer(standInPlayer);
    const std::string song = soundFile("tone.wav");
    EXPECT_THROW(singer.sing(song + std::string("\0.mp3", 5)), std::invalid_argument);
    EXPECT_FALSE(fs::exists(dir.file("runs"))) << "the player was started";
}

}  // namespace
}  // namespace zib
