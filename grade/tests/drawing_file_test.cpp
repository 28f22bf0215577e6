#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "grading.hpp"

// What compare reads, as a hostile but honest file can hold it: drawings that are no drawings
// are refused in one short line that names the field and the item, files too big or not regular
// are refused before they are read, and the texts in a drawing reach the terminal, the JSON
// report and the picture only escaped.
namespace zib::grade::testing {
namespace {

const std::string top = R"("format": 1, "width": 200, "height": 200, "background": "#ffffff")";
const std::string line = R"({"kind": "line", "points": [[0, 0], [50, 0]], "colour": "#000000", )"
                         R"("width": 1})";

std::string drawingWith(const std::string& items, const std::string& head = top) {
    return "{" + head + R"(, "items": [)" + items + R"(], "agents": []})";
}

void write(const std::string& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

// The texts of a one-line report: all of it up to its only line end.
bool oneLine(const std::string& output) {
    return !output.empty() && output.find('\n') == output.size() - 1;
}

struct Malformed {
    std::string name;
    std::string content;
    std::string reason;  // after "... is no saved drawing: "
};

void PrintTo(const Malformed& malformed, std::ostream* out) { *out << malformed.name; }

class MalformedDrawing : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedDrawing, IsRefusedInOneShortLineNamingTheFieldAndTheItem) {
    const Malformed& malformed = GetParam();
    TempDir dir;
    write(dir.file("reference.json"), drawingWith(line));
    write(dir.file("pupil.json"), malformed.content);
    const ProcessResult result =
        grade({"compare", dir.file("reference.json"), dir.file("pupil.json")});
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_EQ(result.output, "zib-grade: " + dir.file("pupil.json") +
                                 " is no saved drawing: " + malformed.reason + "\n");
    EXPECT_TRUE(oneLine(result.output));
    EXPECT_LE(result.output.size(), 200u);
}

const std::string font = R"("font": {"family": "DejaVu Sans", "size": 12, "style": "bold"})";

INSTANTIATE_TEST_SUITE_P(
    Fields, MalformedDrawing,
    ::testing::Values(
        Malformed{"format_fraction", drawingWith(line, R"("format": 1.5, "width": 200)"),
                  "a drawing of format 1.5, not 1"},
        Malformed{"format_true", drawingWith(line, R"("format": true)"),
                  "a drawing of format true, not 1"},
        // Complete but of a later format: refused for its format, not for a field.
        Malformed{"format_2",
                  drawingWith(line, R"("format": 2, "width": 200, "height": 200, )"
                                    R"("background": "#ffffff")"),
                  "a drawing of format 2, not 1"},
        Malformed{"width_beyond_32_bits",
                  drawingWith(line, R"("format": 1, "width": 4294967297, "height": 200)"),
                  "width is 4294967297, not a whole number from 0 to 100000"},
        Malformed{"height_fraction",
                  drawingWith(line, R"("format": 1, "width": 200, "height": 200.5)"),
                  "height is 200.5, not a whole number from 0 to 100000"},
        Malformed{"width_text", drawingWith(line, R"("format": 1, "width": "200")"),
                  "width is \"200\", not a whole number from 0 to 100000"},
        Malformed{"background_missing",
                  drawingWith(line, R"("format": 1, "width": 200, "height": 200)"),
                  "background is missing"},
        Malformed{"items_missing", "{" + top + R"(, "agents": []})", "items is missing"},
        Malformed{"items_no_list", "{" + top + R"(, "items": {}, "agents": []})",
                  "items is {}, not a list"},
        Malformed{"item_no_object", drawingWith(line + ", 7"), "items[1] is 7, not an item"},
        Malformed{"kind_unknown", drawingWith(R"({"kind": "blob"})"),
                  "items[0]: kind is \"blob\", not a kind of item"},
        Malformed{"line_width_missing",
                  drawingWith(R"({"kind": "line", "points": [], "colour": "#000000"})"),
                  "items[0] (line): width is missing"},
        Malformed{"line_width_true",
                  drawingWith(R"({"kind": "line", "points": [], "colour": "", "width": true})"),
                  "items[0] (line): width is true, not a number from 0 to 1e9"},
        Malformed{"point_of_text",
                  drawingWith(line + R"(, {"kind": "line", "points": [[0, 0], ["a", 1]], )"
                                     R"("colour": "#000000", "width": 1})"),
                  "items[1] (line): points[1] is [\"a\",1], not a point [x, y] within 1e9 px "
                  "of the origin"},
        Malformed{"coordinate_near_the_largest",
                  drawingWith(R"({"kind": "line", "points": [[0, 0], [1.7e308, 0]], )"
                              R"("colour": "#000000", "width": 1})"),
                  "items[0] (line): points[1] is [1.7e+308,0], not a point [x, y] within 1e9 "
                  "px of the origin"},
        Malformed{"number_beyond_doubles", drawingWith(R"({"kind": "dot", "centre": [0, 1e400]})"),
                  "it holds a number beyond what a computer's numbers hold"},
        Malformed{"radius_negative",
                  drawingWith(R"({"kind": "circle", "centre": [0, 0], "radius": -5})"),
                  "items[0] (circle): radius is -5, not a number from 0 to 1e9"},
        Malformed{"font_size_huge",
                  drawingWith(R"({"kind": "text", "point": [0, 0], "anchor": "sw", )"
                              R"("text": "Home", "font": {"family": "DejaVu Sans", )"
                              R"("size": 1e300, "style": "bold"}, "colour": "#000000"})"),
                  "items[0] (text): font.size is 1e+300, not a whole number from -100000 to "
                  "100000"},
        Malformed{"corners_three",
                  drawingWith(R"({"kind": "rectangle", "corners": [[0, 0], [1, 1], [2, 2]]})"),
                  "items[0] (rectangle): corners is [[0,0],[1,1],[2,2]], not two points"},
        Malformed{"agent_position_missing",
                  "{" + top + R"(, "items": [], "agents": [{"shape": "arrow"}]})",
                  "agents[0]: position is missing"},
        // The document's own fields are looked at before its items, wherever they stand; of a
        // name given twice the last value counts.
        Malformed{"width_after_a_wrong_item",
                  R"({"items": [{"kind": "blob"}], "format": 1, "width": "200", "height": 200, )"
                  R"("background": "#ffffff", "agents": []})",
                  "width is \"200\", not a whole number from 0 to 100000"},
        Malformed{"items_named_twice",
                  "{" + top + R"(, "items": [{"kind": "blob"}], "agents": [], "items": [)" + line +
                      ", 7]}",
                  "items[1] is 7, not an item"},
        Malformed{"items_named_again_as_no_list",
                  "{" + top + R"(, "items": [)" + line + R"(], "agents": [], "items": {"a": [1]}})",
                  "items is {\"a\":[1]}, not a list"},
        Malformed{"document_true", "true", "it is true, not a drawing's object"},
        Malformed{"nested_too_deep", drawingWith("[[[[[[[[[[]]]]]]]]]]"),
                  "it nests lists and objects deeper than a drawing does"},
        // The parser's own words would quote the whole token: a megabyte.
        Malformed{"not_json_with_a_long_token",
                  "{\n" + top + ",\n\"items\": \"" + std::string(1 << 20, 'x'),
                  "it is no JSON (line 3, column 1048587)"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.name; });

std::string manyTimes(const std::string& part, std::size_t n) {
    std::string out;
    out.reserve(part.size() * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += i > 0 ? "," + part : part;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, MalformedDrawing,
    ::testing::Values(
        Malformed{"items_over_the_limit", drawingWith(manyTimes(line, 200'001)),
                  "it holds more than the limit of 200000 items"},
        Malformed{"points_over_the_limit",
                  drawingWith(R"({"kind": "line", "points": [)" + manyTimes("[0,0]", 1'000'001) +
                              R"(], "colour": "#000000", "width": 1})"),
                  "it holds more than the limit of 1000000 points"},
        Malformed{"bytes_over_the_limit", drawingWith(line) + std::string(32 << 20, ' '),
                  "it is larger than the limit of 33554432 bytes"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.name; });

TEST(DrawingFile, OnlyARegularFileIsRead) {
    TempDir dir;
    const std::string reference = dir.file("reference.json");
    write(reference, drawingWith(line));
    ASSERT_EQ(::symlink(reference.c_str(), dir.file("link.json").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.json").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.json").c_str(), 0700), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"link.json", " is a symbolic link: drawings are read from regular files only"},
        {"zero.json", " is a symbolic link: drawings are read from regular files only"},
        // Opened without waiting for a writer: the grader does not hang on it.
        {"fifo.json", " is no regular file: drawings are read from regular files only"},
        {"folder.json", " is no regular file: drawings are read from regular files only"},
    };
    for (const auto& [name, words] : cases) {
        const ProcessResult result = grade({"compare", reference, dir.file(name)});
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_EQ(result.output, "zib-grade: " + dir.file(name) + words + "\n");
    }
}

TEST(DrawingFile, FarButFiniteCoordinatesMakeADrawingTheSameAsItself) {
    TempDir dir;
    write(dir.file("far.json"),
          drawingWith(R"({"kind": "line", "points": [[-1e9, -1e9], [1e9, 1e9]], )"
                      R"("colour": "#000000", "width": 1}, )"
                      R"({"kind": "circle", "centre": [1e9, -1e9], "radius": 1e9, )"
                      R"("outline": "#000000", "fill": "", "width": 1e9}, )"
                      R"({"kind": "polygon", "points": [[-1e9, -1e9], [1e9, -1e9], [1e9, 1e9]], )"
                      R"("outline": "", "fill": "#ff0000", "width": 1})"));
    const ProcessResult result = grade({"compare", dir.file("far.json"), dir.file("far.json")});
    EXPECT_EQ(result.status, 0) << result.output;
}

// Bytes that a terminal acts on, or that make a line or a picture other than it is.
bool holdsControls(const std::string& text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n') || c == 0x7f) {
            return true;
        }
    }
    return text.find("\xc2\x9b") != std::string::npos ||
           text.find("\xe2\x80\xa8") != std::string::npos;
}

TEST(DrawingFile, ATextReachesTheReportTheJsonAndThePictureEscaped) {
    TempDir dir;
    // A text that would clear the screen and print a verdict line of its own.
    const std::string forged = "Home\x1b[2J\nThe drawing is the same as the reference.";
    const std::string hostile = R"(Home\u001b[2J\nThe drawing is the same as the reference.)"
                                R"(\u0000\u0007\u009b\u2028\r\t\u007f)";
    write(dir.file("reference.json"),
          drawingWith(line + R"(, {"kind": "text", "point": [0, -30], "anchor": "sw", "text": ")" +
                      hostile + R"(", )" + font + R"(, "colour": "#000000"})"));
    write(dir.file("pupil.json"), drawingWith(line));

    const ProcessResult report =
        grade({"compare", dir.file("reference.json"), dir.file("pupil.json")});
    EXPECT_EQ(report.status, 1) << report.output;
    EXPECT_FALSE(holdsControls(report.output)) << report.output;
    EXPECT_EQ(report.output.find("\nThe drawing is the same"), std::string::npos);
    EXPECT_NE(report.output.find("- the text \"Home\\x1b[2J\\nThe drawing is the same as the "
                                 "reference.\\x00\\x07\\u009b\\u2028\\r\\t\\x7f\" at (0, -30) is "
                                 "missing\n"),
              std::string::npos)
        << report.output;

    const ProcessResult json =
        grade({"compare", dir.file("reference.json"), dir.file("pupil.json"), "--json"});
    EXPECT_FALSE(holdsControls(json.output)) << json.output;
    const nlohmann::json parsed = nlohmann::json::parse(json.output, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << json.output;
    const std::string message = parsed["differences"][0]["message"].get<std::string>();
    EXPECT_EQ(message.rfind(
                  "the text \"" + forged + std::string("\0\a\xc2\x9b\xe2\x80\xa8\r\t\x7f", 10), 0),
              0u)
        << "the JSON holds the text itself, escaped as JSON escapes it";

    const std::string picture = dir.file("pupil-compared.svg");
    std::string checked = "xmllint --noout '" + picture + "'";
    EXPECT_EQ(std::system(checked.c_str()), 0) << "a well-formed picture";
    std::ifstream in(picture);
    const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(holdsControls(svg));
    EXPECT_NE(svg.find(">Home\\x1b[2J\\nThe drawing"), std::string::npos) << svg;
}

}  // namespace
}  // namespace zib::grade::testing
