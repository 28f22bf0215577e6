#pragma once

#include <map>
#include <string>
#include <vector>

#include "zib/pool.hpp"

namespace zib::detail {

// The fonts of a canvas's texts as a PostScript picture of one point a pixel needs them. Left
// to itself the toolkit writes a text at its size in points, so that it comes out smaller than
// the drawing around it whenever a point is not a pixel, and it makes the PostScript name from
// the family by a rule that few fonts follow ("DejavuSans-Italic" for DejaVu Sans Oblique), so
// that the reader puts another font in. This map gives every font of the texts its size in the
// screen's pixels, to the nearest whole one (the toolkit takes no other), and the name its face
// most often has; setup() lets a reader that knows the face under another of the usual names
// take that one. A reader that has none of them puts in a font of its own choosing, as before.
//
// The map lives in a Tcl array for the time of one `postscript` call of the canvas: the
// toolkit takes a font map only as the name of such a variable.
class PostscriptFonts {
  public:
    // For the fonts of the text items among `items`.
    PostscriptFonts(Pool& pool, const std::vector<tk::Obj>& items);
    ~PostscriptFonts();
    PostscriptFonts(const PostscriptFonts&) = delete;
    PostscriptFonts& operator=(const PostscriptFonts&) = delete;

    // The variable for the canvas postscript's -fontmap.
    static const char* variable() { return "::zib_postscript_fonts"; }
    // PostScript for the document's setup, before the page names a font; empty without texts.
    std::string setup() const;

  private:
    tk::App& app_;
    // The name a font is written under, with the face's other usual names.
    std::map<std::string, std::vector<std::string>> otherNames_;
};

}  // namespace zib::detail
