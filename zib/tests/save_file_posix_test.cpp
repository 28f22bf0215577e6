#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"

// The system's reasons and a file-size limit as POSIX systems give them.
namespace zib::testing {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

class SavingOnPosix : public PoolFixture {
  protected:
    TempDir dir;
};

TEST_F(SavingOnPosix, TheMessageCarriesTheSystemsOwnReason) {
    std::ofstream(dir.file("plain")) << "a file, not a folder";
    ::mkdir(dir.file("folder.svg").c_str(), 0755);
    const std::vector<std::pair<std::string, int>> cases = {
        {dir.file("missing/drawing.svg"), ENOENT},
        {dir.file("plain/drawing.png"), ENOTDIR},
        {dir.file("folder.svg"), EISDIR},
    };
    for (const auto& [path, error] : cases) {
        const std::string target = path;  // a lambda takes no structured binding before C++23
        EXPECT_EQ(refusal([&] { pool.save(target); }),
                  "Cannot save " + target + ": " + reason(error));
    }
}

// A write that fails halfway (here at a file-size limit, as on a full disk) leaves the earlier
// file as it was and no part of the new one.
TEST_F(SavingOnPosix, AWriteThatFailsHalfwayKeepsTheEarlierFile) {
    Zib pen(pool, false);
    pen.setanimate(false);
    for (int k = 0; k < 200; ++k) {
        pen.moveto(k % 190, (k * 37) % 140);
    }
    const std::string path = dir.file("drawing.svg");
    std::ofstream(path) << "the earlier drawing";
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 1000;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string message = refusal([&] { pool.save(path); });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, "Cannot save " + path + ": " + reason(EFBIG));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier drawing");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"drawing.svg"});
}

}  // namespace
}  // namespace zib::testing
