#include <string>
#include <utility>
#include <vector>

#include "saved_picture.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail {

namespace {

// The toolkit's PostScript of a photo image with no pixels (the pool's blank background is
// one) divides by its width and stops any PostScript reader. Such items show nothing, so they
// are hidden while the PostScript is made and get their state back at once.
class EmptyImagesHidden {
  public:
    EmptyImagesHidden(Pool& pool, const ShownArea& area) : pool_(pool) {
        const tk::Obj found = pool.canvas({"find", "overlapping", area.left, area.top,
                                           area.left + area.width, area.top + area.height});
        for (const tk::Obj& item : found.elements()) {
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

}  // namespace

std::string postscriptPicture(Pool& pool, const ShownArea& area) {
    std::string postscript;
    {
        const EmptyImagesHidden hidden(pool, area);
        // One point a pixel, the page's lower-left corner at the picture's: the bounding box is
        // the area itself.
        postscript =
            pool.canvas({"postscript", "-x", area.left, "-y", area.top, "-width", area.width,
                         "-height", area.height, "-pagewidth", std::to_string(area.width) + "p",
                         "-pageanchor", "sw", "-pagex", 0, "-pagey", 0, "-colormode", "color"})
                .str();
    }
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
