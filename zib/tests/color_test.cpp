#include "zib/color.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {
namespace {

template <typename Call>
std::string refusal(Call call) {
    try {
        call();
    } catch (const ZibError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ColorWithoutPool, NothingResolvesButTheBlankColour) {
    EXPECT_FALSE(Color::isvalid("red"));
    EXPECT_EQ(refusal([] { Color::toRGB("red"); }), "'red' is no valid color");
    EXPECT_EQ(Color::toRGBstr(""), "");
    EXPECT_EQ(Color::toRGBstr("   "), "");
}

struct Conversion {
    ColorValue color;
    std::string expected;
};

void PrintTo(const Conversion& c, std::ostream* out) { *out << c.color << " -> " << c.expected; }

class ColorConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(ColorConversion, GivesTheHashForm) {
    Pool pool;
    EXPECT_EQ(Color::toRGBstr(GetParam().color), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ColorConversion,
    ::testing::Values(Conversion{"red", "#ff0000"}, Conversion{"#FF0000", "#ff0000"},
                      Conversion{"#F00", "#ff0000"}, Conversion{"darkgreen", "#006400"},
                      Conversion{{1.0, 0.5, 0.0}, "#ff8000"},  // 127.5 rounds up to 128
                      Conversion{{1, 1, 1}, "#010101"},        // whole numbers are never scaled
                      Conversion{{1.0, 1, 1}, "#ff0101"},      // each component judged by itself
                      Conversion{{0.0, 0.002, 0.998}, "#0001fe"}, Conversion{"", ""}));

TEST(Color, ThreeComponentsAndTriplesAgree) {
    Pool pool;
    EXPECT_EQ(Color::toRGBstr(255, 128, 0), "#ff8000");
    EXPECT_EQ(Color::toRGB("red"), (RGB{255, 0, 0}));
    EXPECT_EQ(Color::toRGB(0, 0.5, 255), (RGB{0, 128, 255}));
    EXPECT_EQ(Color::toRGBrel("red"), (RGBrel{1.0, 0.0, 0.0}));
    EXPECT_TRUE(Color::isvalid(0, 0, 0));
}

TEST(Color, RefusalsNameTheArgumentsAsGiven) {
    Pool pool;
    EXPECT_EQ(refusal([] { Color::toRGB("reed"); }), "'reed' is no valid color");
    EXPECT_EQ(refusal([] { Color::toRGBstr({300, 0, 0}); }), "(300, 0, 0) is no valid color");
    EXPECT_EQ(refusal([] { Color::toRGBstr(300, 0, 0); }), "300, 0, 0 is no valid color");
    EXPECT_EQ(refusal([] { Color::toRGBrel({1.5, 0, 0}); }), "(1.5, 0, 0) is no valid color");
    EXPECT_EQ(refusal([] { Color::toRGB(""); }), "'' is no valid color");
    EXPECT_EQ(refusal([] { Color::toRGB(-1, 0, 0); }), "-1, 0, 0 is no valid color");
    EXPECT_FALSE(Color::isvalid(256, 0, 0));  // "#1000000" is no Tk colour form
}

TEST(Color, HostileTextIsJustAnUnknownColour) {
    Pool pool;
    for (const char* hostile :
         {"red]; exec touch /tmp/zib-color-x; [", "$env(HOME)", "{", "\\", "%W"}) {
        EXPECT_FALSE(Color::isvalid(hostile)) << hostile;
        EXPECT_EQ(refusal([&] { Color::toRGB(hostile); }),
                  std::string("'") + hostile + "' is no valid color");
    }
}

TEST(Color, ResolvesThroughThePoolCreatedLastUntilItCloses) {
    Pool first;
    {
        Pool second;
        EXPECT_EQ(second.path().rfind(".pool", 0), 0u) << "second pool gets a top-level window";
        EXPECT_TRUE(Color::isvalid("red"));
        second.close();
        EXPECT_FALSE(Color::isvalid("red")) << "even though the first pool is still open";
    }
    Pool third;
    EXPECT_TRUE(Color::isvalid("red"));
}

TEST(ColorValue, KeepsAndPrintsTheCallersForm) {
    ColorValue triple{1.0, 0.5, 0};
    EXPECT_EQ(triple.str(), "(1.0, 0.5, 0)");
    EXPECT_EQ(triple, (ColorValue{1.0, 0.5, 0}));
    EXPECT_NE(triple, (ColorValue{1.0, 0.5, 0.0}));
    std::ostringstream out;
    out << ColorValue("#F00");
    EXPECT_EQ(out.str(), "#F00");
}

}  // namespace
}  // namespace zib
