#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "grading.hpp"

// The examples as the grader runs them, as fast as the machine allows, against their runs at
// their own pace: the same drawing, item for item, every coordinate within 0.01 px.
namespace zib::grade::testing {
namespace {

struct Example {
    std::string name;
    std::vector<std::string> input;
    std::set<std::string> timeDependent;  // kinds of item that show the time of day, and
                                          // "agents" when they do
};

void PrintTo(const Example& example, std::ostream* out) { *out << example.name; }

// Numbers within 0.01 (the saved drawing's own rounding may add that much), all else equal.
void expectSame(const nlohmann::json& fast, const nlohmann::json& paced, const std::string& at) {
    if (fast.is_number() && paced.is_number()) {
        EXPECT_NEAR(fast.get<double>(), paced.get<double>(), 0.01 + 1e-9) << at;
    } else if (fast.is_array() && paced.is_array()) {
        ASSERT_EQ(fast.size(), paced.size()) << at;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            expectSame(fast[i], paced[i], at + "[" + std::to_string(i) + "]");
        }
    } else if (fast.is_object() && paced.is_object()) {
        ASSERT_EQ(fast.size(), paced.size()) << at;
        for (const auto& [key, value] : fast.items()) {
            ASSERT_TRUE(paced.contains(key)) << at << "." << key;
            expectSame(value, paced[key], at + "." + key);
        }
    } else {
        EXPECT_EQ(fast, paced) << at;
    }
}

class GradedExample : public ::testing::TestWithParam<Example> {};

TEST_P(GradedExample, DrawsItemForItemWhatItDrawsAtItsOwnPace) {
    const Example& example = GetParam();
    TempDir dir;
    // The rosette saves its own pictures in the working folder.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::vector<std::string> options = example.input;
    options.insert(options.end(), {"--", zib::grade::testing::example(example.name)});
    nlohmann::json fast = gradedDrawing(dir, "fast", options);
    options.insert(options.begin(), "--normal-pace");
    nlohmann::json paced = gradedDrawing(dir, "paced", options);
    std::filesystem::current_path(workingFolder);
    ASSERT_FALSE(fast.is_discarded());
    ASSERT_FALSE(fast["items"].empty());
    for (nlohmann::json* drawing : {&fast, &paced}) {
        if (example.timeDependent.contains("agents")) {
            (*drawing)["agents"] = nlohmann::json::array();
        }
        nlohmann::json& items = (*drawing)["items"];
        const std::size_t before = items.size();
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const nlohmann::json& item) {
                                       return example.timeDependent.contains(item["kind"]);
                                   }),
                    items.end());
        EXPECT_LE(before - items.size(), 2u) << "the clock's hand and time only";
    }
    expectSame(fast, paced, "drawing");
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GradedExample,
    ::testing::Values(
        Example{"spiral", {}, {}}, Example{"star", {}, {}},
        Example{"clock", {}, {"line", "text", "agents"}},
        Example{"steer", {"--keys", "Up Left Up space Up"}, {}},
        Example{"mouse", {"--click", "100,50", "--click", "-50,-50,3", "--click", "20,-80"}, {}},
        Example{"rosette", {}, {}}, Example{"tree", {}, {}}),
    [](const ::testing::TestParamInfo<Example>& info) { return info.param.name; });

}  // namespace
}  // namespace zib::grade::testing
