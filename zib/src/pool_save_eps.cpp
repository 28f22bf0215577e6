#include <string>
#include <utility>
#include <vector>

#include "postscript_fonts.hpp"
#include "saved_picture.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail {

namespace {

// The toolkit's PostScript of a photo image with no pixels (the pool's blank background is
// one) divides by its width and stops any PostScript reader. Such items show nothing, so they
// are hidden while the PostScript is made and get their state back at once.
class EmptyImagesHidden {
  public:
    EmptyImagesHidden(Pool& pool, const std::vector<tk::Obj>& items) : pool_(pool) {
        for (const tk::Obj& item : items) {
            if (pool.canvas({"type", item}).view() != "image" || !empty(item)) {
                continue;
            }
            tk::Obj state = pool.canvas({"itemcget", item, "-state"});
            hidden_.emplace_back(item, std::move(state));
            pool.canvas({"itemconfigure", item, "-state", "hidden"});
        }
    }
    ~EmptyImagesHidden() {
        for (const auto& [item, state] : hidden_) {
            try {
                pool_.canvas({"itemconfigure", item, "-state", state});
            } catch (const TkError&) {
                // The item went with its canvas.
            }
        }
    }
    EmptyImagesHidden(const EmptyImagesHidden&) = delete;
    EmptyImagesHidden& operator=(const EmptyImagesHidden&) = delete;

  private:
    bool empty(const tk::Obj& item) {
        const tk::Obj image = pool_.canvas({"itemcget", item, "-image"});
        if (image.view().empty()) {
            return false;  // nothing of it goes into the PostScript anyway
        }
        tk::App& app = *pool_.app();
        return app.call({"image", "width", image}).toInt() == 0 ||
               app.call({"image", "height", image}).toInt() == 0;
    }

    Pool& pool_;
    std::vector<std::pair<tk::Obj, tk::Obj>> hidden_;
};

// Puts `setup` at the end of the document's setup, where the page's fonts are not named yet. The
// setup comes before anything of the drawing, so its end is the first one in the text.
void addToSetup(std::string& postscript, const std::string& setup) {
    const std::size_t end = postscript.find("%%EndSetup\n");
    if (end != std::string::npos) {
        postscript.insert(end, setup);
    }
}

}  // namespace

std::string postscriptPicture(Pool& pool, const ShownArea& area) {
    // What the toolkit puts into the PostScript: the items that overlap the area.
    const std::vector<tk::Obj> items = pool.canvas({"find", "overlapping", area.left, area.top,
                                                    area.left + area.width, area.top + area.height})
                                           .elements();
    std::string postscript;
    std::string fontSetup;
    {
        const EmptyImagesHidden hidden(pool, items);
        const PostscriptFonts fonts(pool, items);
        fontSetup = fonts.setup();
        // One point a pixel, the page's lower-left corner at the picture's: the bounding box is
        // the area itself. In colour, the toolkit's default.
        postscript = pool.canvas({"postscript", "-x", area.left, "-y", area.top, "-width",
                                  area.width, "-height", area.height, "-pagewidth",
                                  std::to_string(area.width) + "p", "-pageanchor", "sw", "-pagex",
                                  0, "-pagey", 0, "-fontmap", PostscriptFonts::variable()})
                         .str();
    }
    addToSetup(postscript, fontSetup);
    // The toolkit rounds its box up by a point on each far side, for scales that give fractions;
    // at one point a pixel the exact box is known.
    const std::string label = "%%BoundingBox:";
    const std::size_t start = postscript.find(label);
    if (start != std::string::npos) {
        const std::size_t end = postscript.find('\n', start);
        postscript.replace(
            start, end == std::string::npos ? std::string::npos : end - start,
            label + " 0 0 " + std::to_string(area.width) + " " + std::to_string(area.height));
    }
    return postscript;
}

}  // namespace zib::detail
