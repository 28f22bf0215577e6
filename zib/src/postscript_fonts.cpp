#include "postscript_fonts.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "font_cache.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail {

namespace {

// The family as the start of a PostScript name: without spaces, and without every character
// that would end the name or start another token, so that no family can write PostScript of
// its own into the picture.
std::string nameOfFamily(std::string_view family) {
    std::string name;
    for (const char c : family) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f &&
            std::string_view("()<>[]{}/%").find(c) == std::string_view::npos) {
            name += c;
        }
    }
    return name;
}

// The usual PostScript names of one face of a family, the most common first: fonts call their
// slanted faces Italic or Oblique, and their upright one by the family alone or with Regular,
// Roman or Book after it.
std::vector<std::string> faceNames(const std::string& family, bool bold, bool italic) {
    if (bold && italic) {
        return {family + "-BoldItalic", family + "-BoldOblique"};
    }
    if (bold) {
        return {family + "-Bold"};
    }
    if (italic) {
        return {family + "-Italic", family + "-Oblique"};
    }
    return {family, family + "-Regular", family + "-Roman", family + "-Book"};
}

// The size in the screen's pixels of a font whose size the toolkit gives in points, or in
// pixels when negative: the picture has one point for each pixel.
double pixelSize(tk::App& app, const std::string& window, const tk::Obj& size) {
    const double value = size.toDouble();
    if (value < 0) {
        return -value;
    }
    return app.call({"winfo", "fpixels", window, size.str() + "p"}).toDouble();
}

}  // namespace

PostscriptFonts::PostscriptFonts(Pool& pool, const std::vector<tk::Obj>& items)
    : app_(*pool.app()) {
    std::set<std::string> fonts;  // as the texts name them: that is how the toolkit looks them up
    for (const tk::Obj& item : items) {
        if (pool.canvas({"type", item}).view() == "text") {
            fonts.insert(pool.canvas({"itemcget", item, "-font"}).str());
        }
    }
    std::vector<tk::Obj> entries;
    for (const std::string& font : fonts) {
        const std::map<std::string, tk::Obj> actual = actualFont(app_, font);
        const std::string family = nameOfFamily(actual.at("-family").view());
        if (family.empty()) {
            continue;  // no name to give: the toolkit's guess is as good as any
        }
        std::vector<std::string> names = faceNames(family, actual.at("-weight").view() == "bold",
                                                   actual.at("-slant").view() != "roman");
        // The toolkit writes the size as a whole number, cutting off what follows the point:
        // the nearest one keeps the text within half a pixel of its size on the screen.
        const long size =
            std::max(1L, std::lround(pixelSize(app_, pool.path(), actual.at("-size"))));
        tk::Obj key = tk::Obj::text(font);
        tk::Obj name = tk::Obj::text(names.front());
        tk::Obj points = tk::Obj::integer(size);
        entries.push_back(std::move(key));
        entries.push_back(tk::Obj::list({name, points}));
        if (names.size() > 1) {
            otherNames_[names.front()].assign(names.begin() + 1, names.end());
        }
    }
    tk::Obj map = tk::Obj::list(entries);
    app_.call({"unset", "-nocomplain", variable()});
    app_.call({"array", "set", variable(), map});
}

PostscriptFonts::~PostscriptFonts() {
    try {
        app_.call({"unset", "-nocomplain", variable()});
    } catch (const TkError&) {
        // The interpreter is on its way out: the variable goes with it.
    }
}

std::string PostscriptFonts::setup() const {
    if (otherNames_.empty()) {
        return {};
    }
    // name [other names] OtherFontName: when the reader has no font of the name, the first of
    // the other names that it has becomes a font of that name.
    std::string setup =
        "/OtherFontName {exch dup /Font resourcestatus {pop pop pop pop} {exch {dup /Font "
        "resourcestatus {pop pop findfont 1 index exch definefont pop exit} {pop} ifelse} forall "
        "pop} ifelse} bind def\n";
    for (const auto& [name, others] : otherNames_) {
        setup += "/" + name + " [";
        for (const std::string& other : others) {
            setup += "/" + other + (&other == &others.back() ? "" : " ");
        }
        setup += "] OtherFontName\n";
    }
    return setup;
}

}  // namespace zib::detail
