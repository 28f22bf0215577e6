#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agent_fixture.hpp"
#include "tk_test_support.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"

namespace zib::testing {
namespace {

// File names are UTF-8 text in the module; the file system is asked in the same terms.
std::filesystem::path fsPath(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string contentOf(const std::string& file) {
    std::ifstream in(fsPath(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fsPath(folder))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(reinterpret_cast<const char*>(name.data()), name.size());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SavingAPool : public PoolFixture {
  protected:
    TempDir dir;
    Zib pen{pool, false};

    void SetUp() override {
        pen.setanimate(false);
        pen.setwidth(4);
        pen.moveto(100, 50);
    }
};

TEST_F(SavingAPool, RefusesNamesThatNameNoFileOrNoForm) {
    struct Case {
        std::string path;
        std::string message;
    };
    const std::string forms = ": the name must end in .svg, .png, .eps or .json";
    const std::vector<Case> cases = {
        {"", "Cannot save under an empty file name"},
        {std::string("drawing\0.svg", 12),
         "Cannot save under a file name that holds a NUL character"},
        {"drawing", "Cannot save drawing" + forms},
        {"drawing.", "Cannot save drawing." + forms},
        {"drawing.gif", "Cannot save drawing.gif" + forms},
        {"drawing.svg.txt", "Cannot save drawing.svg.txt" + forms},
        {"pictures.svg/drawing", "Cannot save pictures.svg/drawing" + forms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { pool.save(c.path); }), c.message) << c.path;
    }
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST_F(SavingAPool, TakesTheFormFromTheExtensionInAnyCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"a.SVG", "<?xml"},
                                                                    {"b.Png", "\x89PNG"},
                                                                    {"c.EPS", "%!PS"},
                                                                    {"d.ps", "%!PS"},
                                                                    {"e.JSON", "{"}};
    for (const auto& [name, start] : cases) {
        pool.save(dir.file(name));
        EXPECT_EQ(contentOf(dir.file(name)).rfind(start, 0), 0u) << name;
    }
}

// No Tcl word is ever made of the name: each of these is a file of exactly that name.
TEST_F(SavingAPool, AnyCharacterOfAFileNameIsJustPartOfTheName) {
    const std::vector<std::string> names = {
        "[exit 3].svg",           "with spaces.png", "it's.eps",  "$HOME.svg",  "{brace.svg",
        "semi;colon.ps",          "%W %x.png",       "-dash.svg", "~tilde.svg", "Grüße €.svg",
        "[image delete all].png", "[exit 3].json"};
    for (const std::string& name : names) {
        TempDir own;
        pool.save(own.file(name));
        EXPECT_EQ(entriesOf(own.path()), std::vector<std::string>{name});
        EXPECT_FALSE(contentOf(own.file(name)).empty()) << name;
    }
    EXPECT_EQ(pool.canvas({"find", "all"}).elements().size(), 2u) << "the canvas is untouched";
}

TEST_F(SavingAPool, AFileThatCannotBeWrittenNamesTheFileAndTheReason) {
    std::ofstream(fsPath(dir.file("plain"))) << "a file, not a folder";
    std::filesystem::create_directory(fsPath(dir.file("folder.svg")));
    const std::vector<std::string> paths = {dir.file("missing/drawing.svg"),
                                            dir.file("plain/drawing.png"), dir.file("folder.svg")};
    for (const std::string& path : paths) {
        const std::string message = refusal([&] { pool.save(path); });
        const std::string start = "Cannot save " + path + ": ";
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_GT(message.size(), start.size()) << "the system's reason follows";
    }
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"folder.svg", "plain"}))
        << "nothing half-written is left behind";
    EXPECT_TRUE(std::filesystem::is_directory(fsPath(dir.file("folder.svg"))));
}

TEST_F(SavingAPool, ReplacesAnEarlierFileOfTheSameName) {
    std::ofstream(fsPath(dir.file("drawing.svg"))) << "old";
    pool.save(dir.file("drawing.svg"));
    EXPECT_EQ(contentOf(dir.file("drawing.svg")).rfind("<?xml", 0), 0u);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"drawing.svg"});
}

TEST_F(SavingAPool, RunsNoEventHandler) {
    bool timerRan = false;
    const tk::Command timer = afterIdle(*pool.app(), [&] { timerRan = true; });
    const AtUpdate update(pool.app(), 1, [] {});
    const std::uint64_t updates = pool.app()->counters().updates;
    for (const char* name : {"a.svg", "b.png", "c.eps"}) {
        pool.save(dir.file(name));
    }
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(update.ran());
    EXPECT_EQ(pool.app()->counters().updates, updates);
}

TEST_F(SavingAPool, SavesFromAHandlerWhileTheProgramRuns) {
    const Watchdog watchdog(*pool.app(), 20000);
    pool.listen("<Timer-10>", [&](const PoolEvent&) {
        pen.moveto(-100, 50);
        for (const char* name : {"a.svg", "b.png", "c.eps"}) {
            pool.save(dir.file(name));
        }
        pool.close();
    });
    pool.ready();
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"a.svg", "b.png", "c.eps"}));
}

TEST_F(SavingAPool, PngNeedsTheWholePoolOnTheScreen) {
    const int screenWidth =
        static_cast<int>(pool.app()->call({"winfo", "screenwidth", pool.path()}).toInt());
    pool.app()->call({"wm", "geometry", ".", "+" + std::to_string(screenWidth - 100) + "+0"});
    pool.app()->update();
    const std::string png = dir.file("drawing.png");
    EXPECT_EQ(refusal([&] { pool.save(png); }),
              "Cannot save " + png + ": the pool is not wholly on the screen");
    pool.save(dir.file("drawing.svg"));  // the other forms do not read the screen
    pool.save(dir.file("drawing.eps"));
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"drawing.eps", "drawing.svg"}));
}

}  // namespace
}  // namespace zib::testing
