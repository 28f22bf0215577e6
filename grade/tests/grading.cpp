#include "grading.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace zib::grade::testing {

std::vector<std::string> graderEnvironment() {
    const char* options = std::getenv("LSAN_OPTIONS");
    std::string text = options ? options : "";
    const std::size_t at = text.find("suppressions=");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find(':', at);
    text.replace(at, end == std::string::npos ? std::string::npos : end - at,
                 "suppressions=leaks.supp");
    return {"LSAN_OPTIONS=" + text};
}

ProcessResult grade(const std::vector<std::string>& args,
                    const std::vector<std::string>& environment) {
    static TempDir outputs;  // where the runs' output is collected
    std::vector<std::string> argv = {ZIB_GRADE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> settings = graderEnvironment();
    settings.insert(settings.end(), environment.begin(), environment.end());
    return zib::testing::runProgram(argv, outputs, settings);
}

ProcessResult comparedFiles(const TempDir& dir, const nlohmann::json& reference,
                            const nlohmann::json& pupil, const std::vector<std::string>& options) {
    std::ofstream(dir.file("reference.json")) << reference.dump();
    std::ofstream(dir.file("pupil.json")) << pupil.dump();
    std::vector<std::string> args = {"compare", dir.file("reference.json"), dir.file("pupil.json")};
    args.insert(args.end(), options.begin(), options.end());
    return grade(args);
}

std::string testProgram(const std::string& name) {
    return std::string(ZIB_GRADE_TEST_PROGRAMS) + "/zib_grade_" + name;
}

std::string example(const std::string& name) { return std::string(ZIB_EXAMPLES_DIR) + "/" + name; }

nlohmann::json drawingIn(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

nlohmann::json gradedDrawing(const TempDir& dir, const std::string& name,
                             const std::vector<std::string>& programAndOptions) {
    const std::string file = dir.file(name + ".json");
    std::vector<std::string> args = {"run", "--save", file};
    args.insert(args.end(), programAndOptions.begin(), programAndOptions.end());
    const ProcessResult run = grade(args);
    EXPECT_EQ(run.status, 0) << run.output;
    // Also what a sanitizer found in the program (at its exit) would say so.
    EXPECT_EQ(run.output.find("ended with exit status"), std::string::npos) << run.output;
    return drawingIn(file);
}

}  // namespace zib::grade::testing
