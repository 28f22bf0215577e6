#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tk_test_support.hpp"
#include "zib/pool.hpp"
#include "zib/tk/tk_error.hpp"

// A window's icon as the system holds it, read back through the system (the X server's
// _NET_WM_ICON, the window's icon handle on Windows) and compared with the file's pixels.
namespace zib {
namespace {

using testing::Picture;
using testing::readPicture;
using testing::systemWindow;
using testing::TempDir;

// A PNG of two colours side by side, so that a picture turned or mirrored does not pass.
std::string writeIcon(tk::App& app, const std::string& file, int size, const std::string& left,
                      const std::string& right) {
    const std::string photo =
        app.call({"image", "create", "photo", "-width", size, "-height", size}).str();
    app.call({photo, "put", left, "-to", 0, 0, size / 2, size});
    app.call({photo, "put", right, "-to", size / 2, 0, size, size});
    app.call({photo, "write", file, "-format", "png"});
    app.call({"image", "delete", photo});
    return file;
}

// Equal in size and in every pixel; the first difference in the message.
::testing::AssertionResult samePicture(const Picture& shown, const Picture& file) {
    if (shown.width != file.width || shown.height != file.height) {
        return ::testing::AssertionFailure() << shown.width << "x" << shown.height << " shown, "
                                             << file.width << "x" << file.height << " in the file";
    }
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
        if (shown.pixels[i] != file.pixels[i]) {
            const auto& [r, g, b] = shown.pixels[i];
            const auto& [fr, fg, fb] = file.pixels[i];
            return ::testing::AssertionFailure()
                   << "pixel " << i % static_cast<std::size_t>(file.width) << ", "
                   << i / static_cast<std::size_t>(file.width) << ": " << r << " " << g << " " << b
                   << " shown, " << fr << " " << fg << " " << fb << " in the file";
        }
    }
    return ::testing::AssertionSuccess();
}

class PoolIcon : public ::testing::Test {
  protected:
    Pool pool;
    tk::App& app = *pool.app();
    TempDir dir;
    testing::WindowWatch watch;
    const std::string first = writeIcon(app, dir.file("first.png"), 16, "red", "blue");

    Picture iconOf(const std::string& toplevel) { return watch.icon(systemWindow(app, toplevel)); }
    std::vector<std::string> images() {
        std::vector<std::string> names;
        for (const tk::Obj& name : app.call({"image", "names"}).elements()) {
            names.push_back(name.str());
        }
        return names;
    }
};

TEST_F(PoolIcon, ThePoolsOwnWindowShowsThePictureOfTheFileAndTheNextFileReplacesIt) {
    Pool second({.title = "Second"});
    const std::string secondWindow = app.call({"winfo", "toplevel", second.path()}).str();
    const std::vector<std::string> imagesBefore = images();
    EXPECT_EQ(iconOf(secondWindow).width, 0) << "a window without seticon has no icon of its own";

    second.seticon(first);
    EXPECT_TRUE(samePicture(iconOf(secondWindow), readPicture(app, first)));
    EXPECT_EQ(iconOf(".").width, 0) << "the other pool's window is not touched";

    const std::string larger = writeIcon(app, dir.file("larger.png"), 32, "yellow", "#008000");
    second.seticon(larger);
    EXPECT_TRUE(samePicture(iconOf(secondWindow), readPicture(app, larger)));
    EXPECT_EQ(images(), imagesBefore) << "no photo image is left behind";
}

TEST_F(PoolIcon, AFileTkCannotReadFailsWithTkErrorAndTheIconStaysAsItWas) {
    pool.seticon(first);
    const Picture shown = iconOf(".");
    ASSERT_TRUE(samePicture(shown, readPicture(app, first)));
    const std::vector<std::string> imagesBefore = images();
    std::ofstream(dir.file("words.png")) << "not a picture\n";
    std::ofstream(dir.file("empty.png")).flush();
    for (const std::string& file : {dir.file("missing.png"), dir.file("words.png"),
                                    dir.file("empty.png"), dir.path(), std::string()}) {
        SCOPED_TRACE(file);
        EXPECT_THROW(pool.seticon(file), TkError);
        EXPECT_TRUE(samePicture(iconOf("."), shown));
        EXPECT_EQ(images(), imagesBefore);
    }
}

TEST_F(PoolIcon, AnEmbeddedPoolLeavesTheWindowOfItsCallerAlone) {
    app.call({"toplevel", ".host"});
    Pool embedded({.root = ".host"});
    app.call({"pack", embedded.path()});
    embedded.seticon(first);
    EXPECT_EQ(iconOf(".host").width, 0);
}

}  // namespace
}  // namespace zib
