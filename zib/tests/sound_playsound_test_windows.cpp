// `sing` on Windows: the system's PlaySound plays the file, in the foreground until it ends, in
// the background while the program goes on. A machine without sound output makes PlaySound
// fail, which the module ignores; either way the call returns and raises nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/constants.hpp"

namespace zib {
namespace {

using testing::refusal;

// A wave file of `samples` silent 8-bit mono samples at 8000 Hz.
void writeSilence(const std::string& file, std::uint32_t samples) {
    std::ofstream out(file, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    put32(36 + samples);
    out << "WAVEfmt ";
    put32(16);
    put16(1);     // PCM
    put16(1);     // mono
    put32(8000);  // samples per second
    put32(8000);  // bytes per second
    put16(1);     // bytes per sample frame
    put16(8);     // bits per sample
    out << "data";
    put32(samples);
    out << std::string(samples, '\x80');
}

class SoundWindows : public testing::PoolFixture {
  protected:
    Zib singer{pool, false};
    testing::TempDir dir;
};

TEST_F(SoundWindows, PlaySoundPlaysTheFileInTheForegroundAndInTheBackground) {
    ASSERT_TRUE(OS_WINDOWS);
    writeSilence(dir.file("tone.wav"), 400);
    EXPECT_EQ(refusal([&] { singer.sing(dir.file("tone.wav")); }), "(no error)");
    EXPECT_EQ(refusal([&] { singer.sing(dir.file("tone.wav"), true); }), "(no error)");
    EXPECT_EQ(refusal([&] { singer.sing(dir.file("tone.wav"), true); }), "(no error)")
        << "a new sound cuts the old one off";
}

// A file that is no sound is the system's failure, not the module's.
TEST_F(SoundWindows, AFileThatIsNoSoundIsIgnored) {
    std::ofstream(dir.file("noise.wav")) << "RIFF";
    EXPECT_EQ(refusal([&] { singer.sing(dir.file("noise.wav")); }), "(no error)");
}

}  // namespace
}  // namespace zib
