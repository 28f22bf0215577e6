// What `sing` and `beep` do on every system; how a sound is played is the system's own
// (sound_player_test_posix.cpp, sound_playsound_test_windows.cpp).

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"

namespace zib {
namespace {

namespace fs = std::filesystem;
using testing::refusal;

class Sound : public testing::PoolFixture {
  protected:
    Zib agent{pool, false};
};

TEST_F(Sound, BeepRingsTheBellOfThePoolsDisplayAndReturns) {
    EXPECT_EQ(refusal([&] { agent.beep(); }), "(no error)");
}

TEST_F(Sound, AnExitedAgentNeitherBeepsNorSings) {
    testing::TempDir dir;
    std::ofstream(dir.file("tone.wav")) << "RIFF";
    agent.exit();
    const std::string exited = "This Zib has exited and no longer lives in a Pool.";
    EXPECT_EQ(refusal([&] { agent.beep(); }), exited);
    EXPECT_EQ(refusal([&] { agent.sing(dir.file("tone.wav")); }), exited);
}

TEST_F(Sound, AFileThatCannotBeReadIsRefusedInBothModes) {
    testing::TempDir dir;
    fs::create_directory(dir.file("folder"));
    for (const std::string& song :
         {dir.file("missing.wav"), dir.file("folder"), std::string("missing.wav"), std::string()}) {
        for (bool background : {false, true}) {
            EXPECT_EQ(refusal([&] { agent.sing(song, background); }),
                      "Audiofile " + song + " not found.");
        }
    }
    std::ofstream(dir.file("tone.wav")) << "RIFF";
    EXPECT_THROW(agent.sing(dir.file("tone.wav") + std::string("\0.mp3", 5)),
                 std::invalid_argument);
}

}  // namespace
}  // namespace zib
