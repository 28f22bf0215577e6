#include "sample_files.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "zib/tk/app.hpp"

namespace zib::fuzz {

namespace {

// One folder per process: parallel fuzzing jobs must not write over each other's files.
const std::string& folder() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("zib_api_fuzzer." + std::to_string(getpid())))
            .string();
    return path;
}

std::string named(const char* file) { return folder() + "/" + file; }

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A solid image written by Tk's own image writer, in a format Tk reads back.
void writeImage(tk::App& app, const std::string& file, const char* format, int width, int height,
                const char* color) {
    const std::string image = app.call({"image", "create", "photo"}).str();
    app.call({image, "put", color, "-to", 0, 0, width, height});
    app.call({image, "write", file, "-format", format});
    app.call({"image", "delete", image});
}

}  // namespace

void makeSampleFiles() {
    std::filesystem::create_directories(folder());
    {
        // A throwaway application: the files must exist before any program runs.
        std::shared_ptr<tk::App> app = tk::App::current();
        writeImage(*app, named("small.gif"), "gif", 4, 3, "red");
        writeImage(*app, named("wide.png"), "png", 120, 20, "#00ff80");
        writeImage(*app, named("tiny.ppm"), "ppm", 1, 1, "blue");
        app->call({"destroy", "."});
    }
    writeBytes(named("empty.gif"), "");
    writeBytes(named("broken.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    writeBytes(named("notes.txt"), "not an image\n");
    writeBytes(named("cursor.xbm"),
               "#define c_width 2\n#define c_height 2\nstatic char c_bits[] = {0x01, 0x02};\n");
    std::filesystem::create_directories(named("folder.gif"));
}

const std::vector<std::string>& sampleFileNames() {
    static const std::vector<std::string> names = {
        named("small.gif"),   named("wide.png"),  named("tiny.ppm"),   named("empty.gif"),
        named("broken.png"),  named("notes.txt"), named("cursor.xbm"), named("folder.gif"),
        named("missing.gif"), folder(),           "small.gif",         "@" + named("cursor.xbm"),
    };
    return names;
}

}  // namespace zib::fuzz
