#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "grading.hpp"

// The house exercise drawn in many hands, each compared with the reference hand: equal when it
// looks the same however it was drawn, different with the words a learner reads first.
namespace zib::grade::testing {
namespace {

struct Hand {
    std::string name;
    std::string firstMessage;  // empty: the same as the reference
};

void PrintTo(const Hand& hand, std::ostream* out) { *out << hand.name; }

class HouseHand : public ::testing::TestWithParam<Hand> {
  protected:
    TempDir dir;

    // Both drawings saved, then compared with `options`: the comparison's JSON report.
    nlohmann::json compared(const std::string& hand, const std::vector<std::string>& options = {}) {
        gradedDrawing(dir, "reference", {"--", testProgram("house"), "house"});
        gradedDrawing(dir, "pupil", {"--", testProgram("house"), hand});
        std::vector<std::string> args = {"compare", dir.file("reference.json"),
                                         dir.file("pupil.json"), "--json"};
        args.insert(args.end(), options.begin(), options.end());
        const ProcessResult result = grade(args);
        nlohmann::json report = nlohmann::json::parse(result.output, nullptr, false);
        EXPECT_FALSE(report.is_discarded()) << result.output;
        EXPECT_EQ(result.status, report.value("equal", false) ? 0 : 1) << result.output;
        return report;
    }
};

TEST_P(HouseHand, IsJudgedByWhatItShows) {
    const Hand& hand = GetParam();
    const nlohmann::json report = compared(hand.name);
    if (hand.firstMessage.empty()) {
        EXPECT_TRUE(report["equal"].get<bool>()) << report.dump(2);
        EXPECT_EQ(report["matched"].get<double>(), 1.0);
        return;
    }
    ASSERT_FALSE(report["equal"].get<bool>());
    ASSERT_FALSE(report["differences"].empty());
    EXPECT_EQ(report["differences"][0]["message"].get<std::string>(), hand.firstMessage)
        << report.dump(2);
}

INSTANTIATE_TEST_SUITE_P(Equal, HouseHand,
                         ::testing::Values(Hand{"order", ""}, Hand{"direction", ""},
                                           Hand{"split", ""}, Hand{"moveto", ""},
                                           Hand{"corner", ""}, Hand{"twice", ""}),
                         [](const ::testing::TestParamInfo<Hand>& info) {
                             return info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(
    Different, HouseHand,
    ::testing::Values(
        Hand{"no-roof-line", "the line from (0, 100) to (50, 150) is missing"},
        Hand{"shifted", "the filled square from (0, 0) to (100, 100) is 5 px too far to the right"},
        Hand{"red", "the square from (0, 0) to (100, 100) is filled red, not blue"},
        Hand{"unfilled",
             "the square from (0, 0) to (100, 100) is not filled: it should be filled "
             "blue"},
        Hand{"stray", "there is an extra line from (150, 0) to (150, 60)"},
        Hand{"no-text", "the text \"Home\" at (0, -30) is missing"}),
    [](const ::testing::TestParamInfo<Hand>& info) {
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

class CompareOptions : public HouseHand {};

TEST_F(CompareOptions, ToleranceColourAndAgentsWidenOrNarrowWhatCounts) {
    EXPECT_TRUE(compared("shifted", {"--tolerance", "6"})["equal"].get<bool>())
        << "5 px within 6 px";
    EXPECT_TRUE(compared("red", {"--ignore-colour"})["equal"].get<bool>());
    EXPECT_FALSE(compared("unfilled", {"--ignore-colour"})["equal"].get<bool>())
        << "unfilled is not a colour";
    // The agent left standing on the roof's end.
    EXPECT_TRUE(compared("agent")["equal"].get<bool>());
    const nlohmann::json withAgents = compared("agent", {"--with-agents"});
    ASSERT_FALSE(withAgents["differences"].empty());
    EXPECT_EQ(withAgents["differences"][0]["message"].get<std::string>(),
              "there is an extra agent (arrow) at (0, -30) facing 0°");
}

TEST_F(CompareOptions, SpeaksToALearnerAndDrawsThePicture) {
    gradedDrawing(dir, "reference", {"--", testProgram("house"), "house"});
    gradedDrawing(dir, "pupil", {"--", testProgram("house"), "no-roof-line"});
    const ProcessResult result =
        grade({"compare", dir.file("reference.json"), dir.file("pupil.json")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output.rfind("The drawing differs from the reference:\n"
                                  "- the line from (0, 100) to (50, 150) is missing\n",
                                  0),
              0u)
        << result.output;
    std::ifstream picture(dir.file("pupil-compared.svg"));
    std::string first;
    std::getline(picture, first);
    EXPECT_EQ(first.rfind("<?xml", 0), 0u) << "the overlay beside the learner's drawing";
    const ProcessResult same =
        grade({"compare", dir.file("reference.json"), dir.file("reference.json")});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.output.rfind("The drawing is the same as the reference.", 0), 0u);
}

TEST_F(CompareOptions, AFileThatIsNoDrawingIsRefused) {
    std::ofstream(dir.file("note.json")) << "{\"format\": 2}";
    const ProcessResult result = grade({"compare", dir.file("note.json"), dir.file("note.json")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("is no saved drawing"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace zib::grade::testing
