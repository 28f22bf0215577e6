// The name of a kept log in the JSON form, with what only POSIX systems allow in a file name:
// quotes, backslashes, control characters and bytes that are no UTF-8.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bestenliste_hilfen.hpp"
#include "blokwerk/logformat.hpp"

namespace blokwerk::bestenliste {
namespace {

using namespace testhilfen;
using nlohmann::json;

TEST_F(Bestenliste, JsonTraegtJedenDateinamenAlsGueltigenText) {
    // A stray byte and a surrogate are no UTF-8; "ä" and the four-byte "🎮" are.
    const std::string name = "a\"b\\c\n\x01\xff\xed\xa0\x80 \xc3\xa4\xf0\x9f\x8e\xae.log";
    const std::filesystem::path datei = verzeichnis / name;
    ASSERT_TRUE(Spiellog::schreiben(datei, {ERSTER}));
    dateiSchreiben(datei.string() + ".defekt", Logformat::kodieren({DRITTER}) + "x");

    const Lauf lauf = ausfuehren({"--json", "--alle", datei.string()});
    ASSERT_EQ(lauf.status, 0) << lauf.fehler;
    const json spiele = json::parse(lauf.aus);
    ASSERT_EQ(spiele.size(), 2u);
    const std::string ersatz = "\xef\xbf\xbd";  // U+FFFD
    EXPECT_EQ(spiele[0].at("logdatei"), "a\"b\\c\n\x01" + ersatz + ersatz + ersatz + ersatz +
                                            " \xc3\xa4\xf0\x9f\x8e\xae.log.defekt");
    EXPECT_NE(lauf.aus.find("\"a\\\"b\\\\c\\u000a\\u0001"), std::string::npos) << lauf.aus;
}

}  // namespace
}  // namespace blokwerk::bestenliste
