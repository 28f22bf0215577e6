#include "../src/class/report_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What pupils' files and programs bring into the reports, made safe for each form.
namespace zib::grade {
namespace {

struct Bytes {
    std::string name, text, valid;
};

TEST(ReportText, AnythingThatIsNoUtf8BecomesTheReplacementCharacter) {
    const std::string replaced = "\xEF\xBF\xBD";
    const std::vector<Bytes> cases = {
        {"plain", "Home", "Home"},
        {"two_byte_character", "zo\xC3\xAB", "zo\xC3\xAB"},
        {"four_byte_character", "\xF0\x9F\x8F\xA0", "\xF0\x9F\x8F\xA0"},
        {"latin1_byte", "zo\xEB", "zo" + replaced},
        {"cut_short_at_the_end", "a\xE2\x82", "a" + replaced + replaced},
        {"overlong_slash", "\xC0\xAF", replaced + replaced},
        {"surrogate", "\xED\xA0\x80", replaced + replaced + replaced},
        {"beyond_unicode", "\xF4\x90\x80\x80", replaced + replaced + replaced + replaced},
        {"lone_continuation", "\x80x", replaced + "x"},
    };
    for (const Bytes& c : cases) {
        EXPECT_EQ(validUtf8(c.text), c.valid) << c.name;
    }
}

TEST(ReportText, MarkupIsTextAndLinesStayLines) {
    EXPECT_EQ(markupEscaped("<script>alert('x')</script> & \"co\""),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;co&quot;");
    // XML allows no control characters but tab and line feed (and carriage return, which a
    // reader folds away).
    EXPECT_EQ(markupEscaped("a\x01"
                            "b\tc\nd\x7F"),
              "a\xEF\xBF\xBD"
              "b\tc\nd\xEF\xBF\xBD");
    EXPECT_EQ(oneLine("Home\nGrade :=>>100\r\x1B[2J"), "Home Grade :=>>100  [2J");
    EXPECT_EQ(firstLines("one\n\n  \ntwo  \nthree\nfour\n", 2),
              (std::vector<std::string>{"one", "two", "(and 2 more lines)"}));
    EXPECT_EQ(pointsText(2), "2");
    EXPECT_EQ(pointsText(2.0 / 3), "0.67");
    EXPECT_EQ(pointsText(1.5), "1.5");
    EXPECT_EQ(pointsText(-0.001), "0");
    EXPECT_EQ(scorePhrase(0, 1), "0 of 1 point");
    EXPECT_EQ(scorePhrase(1.5, 2), "1.5 of 2 points");
}

}  // namespace
}  // namespace zib::grade
