#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agent_state.hpp"
#include "canvas_walk.hpp"
#include "json_writer.hpp"
#include "saved_picture.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib::detail {

const std::vector<CountedHandle<AgentState>>& AgentState::registry(const Pool& pool) {
    return pool.zibs_;
}

namespace {

// A checksum of an image's pixels, to tell images apart without carrying them: FNV-1a of
// their PNG form, which the toolkit makes the same for the same pixels.
std::string checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ULL;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        text[static_cast<std::size_t>(i)] = digits[hash & 15];
    }
    return text;
}

std::string styleOf(const FontFacts& facts) {
    if (facts.look.bold) {
        return facts.look.italic ? "bolditalic" : "bold";
    }
    return facts.look.italic ? "italic" : "normal";
}

class DrawingData {
  public:
    DrawingData(Pool& pool, const ShownArea& area) : walk_(pool, area), pool_(pool) {}

    std::string make() {
        const ShownArea& area = walk_.area();
        JsonObject top(out_, "{\n  ", ",\n  ", "\n}\n");
        top.number("format", 1);
        top.number("width", area.width);
        top.number("height", area.height);
        top.text("background", walk_.background());
        std::set<long long> agentItems;
        for (const CountedHandle<AgentState>& agent : AgentState::registry(pool_)) {
            if (agent->itemID != 0) {
                agentItems.insert(agent->itemID);
            }
        }
        top.key("items");
        {
            JsonList items(out_, "[\n    ", ",\n    ", "\n  ]", "[]");
            walk_.forEachShown([&](ShownItem& item) {
                const long long id = item.id().toInt();
                if (agentItems.contains(id)) {
                    shownAgents_.insert(id);
                } else {
                    writeItem(items, item);
                }
            });
        }
        top.key("agents");
        {
            JsonList agents(out_, "[\n    ", ",\n    ", "\n  ]", "[]");
            for (const CountedHandle<AgentState>& agent : AgentState::registry(pool_)) {
                if (shownAgents_.contains(agent->itemID)) {
                    writeAgent(agents, *agent);
                }
            }
        }
        top.close();
        return out_;
    }

  private:
    // Pool coordinates of canvas points: the origin in the middle, y pointing up.
    double poolX(double canvasX) const { return canvasX - pool_._dx(); }
    double poolY(double canvasY) const { return pool_._dy() - canvasY; }

    void point(JsonObject& object, const char* key, double canvasX, double canvasY) {
        object.key(key);
        appendPoint(canvasX, canvasY);
    }

    void appendPoint(double canvasX, double canvasY) {
        out_ += '[';
        appendNumber(out_, poolX(canvasX));
        out_ += ", ";
        appendNumber(out_, poolY(canvasY));
        out_ += ']';
    }

    void points(JsonObject& object, const std::vector<double>& coords) {
        object.key("points");
        out_ += '[';
        for (std::size_t i = 0; i + 1 < coords.size(); i += 2) {
            if (i > 0) {
                out_ += ", ";
            }
            appendPoint(coords[i], coords[i + 1]);
        }
        out_ += ']';
    }

    void font(JsonObject& object, const FontFacts& facts) {
        object.key("font");
        JsonObject font(out_, "{", ", ", "}");
        font.text("family", facts.look.family);
        font.number("size", facts.size);
        font.text("style", styleOf(facts));
        font.close();
    }

    void image(JsonObject& object, const ImageFacts& facts) {
        object.number("width", facts.width);
        object.number("height", facts.height);
        object.text("pixels", checksum(facts.png));
    }

    void writeItem(JsonList& list, ShownItem& item) {
        const std::string& type = item.type();
        const std::vector<double> coords = item.coords();
        if (type == "line" || type == "polygon") {
            const std::string stroke = item.strokeColour();
            const std::string fill = item.fillColour();
            if (stroke.empty() && fill.empty()) {
                return;  // draws nothing
            }
            JsonObject entry = list.object();
            entry.text("kind", type);
            points(entry, coords);
            if (type == "line") {
                entry.text("colour", stroke);
            } else {
                entry.text("outline", stroke);
                entry.text("fill", fill);
            }
            entry.number("width", item.number("-width"));
        } else if ((type == "oval" || type == "rectangle" || type == "arc") && coords.size() == 4) {
            writeBox(list, item, coords);
        } else if (type == "text" && coords.size() == 2) {
            const std::string colour = item.fillColour();
            if (colour.empty()) {
                return;  // Tk draws no text without a colour
            }
            JsonObject entry = list.object();
            entry.text("kind", "text");
            point(entry, "point", coords[0], coords[1]);
            entry.text("anchor", item.text("-anchor"));
            entry.text("text", item.text("-text"));
            font(entry, walk_.font(tk::Obj::text(item.text("-font"))));
            entry.text("colour", colour);
            if (const double wrap = item.number("-width"); wrap > 0) {
                entry.number("wrap", wrap);  // lines longer than that are broken
            }
        } else if (type == "image" && coords.size() == 2) {
            const std::string_view name = item.pick("-image");
            const ImageFacts& facts = walk_.image(name);
            if (name.empty() || facts.width <= 0 || facts.height <= 0) {
                return;  // shows nothing, like the empty background image of most pools
            }
            JsonObject entry = list.object();
            entry.text("kind", "image");
            point(entry, "point", coords[0], coords[1]);
            entry.text("anchor", item.text("-anchor"));
            image(entry, facts);
        } else if (type == "window" && coords.size() == 2) {
            writeWindow(list, item, coords);
        }
    }

    // Ovals the agents draw are circles, or dots: discs filled in their outline's colour.
    void writeBox(JsonList& list, ShownItem& item, const std::vector<double>& box) {
        const std::string stroke = item.strokeColour();
        const std::string fill = item.fillColour();
        if (stroke.empty() && fill.empty()) {
            return;
        }
        const std::string& type = item.type();
        const double rx = std::abs(box[2] - box[0]) / 2, ry = std::abs(box[3] - box[1]) / 2;
        const double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
        const double width = item.number("-width");
        const bool round = std::abs(rx - ry) < 0.005;
        JsonObject entry = list.object();
        if (type == "oval" && round && fill == stroke && width <= 1) {
            entry.text("kind", "dot");
            point(entry, "centre", cx, cy);
            entry.number("diameter", 2 * rx);
            entry.text("colour", fill);
            return;
        }
        if (type == "rectangle") {
            entry.text("kind", "rectangle");
            entry.key("corners");
            out_ += '[';
            appendPoint(std::min(box[0], box[2]), std::max(box[1], box[3]));
            out_ += ", ";
            appendPoint(std::max(box[0], box[2]), std::min(box[1], box[3]));
            out_ += ']';
        } else {
            entry.text("kind", type == "oval" && round ? "circle" : type);
            point(entry, "centre", cx, cy);
            if (round) {
                entry.number("radius", rx);
            } else {
                entry.key("radii");
                out_ += '[';
                appendNumber(out_, rx);
                out_ += ", ";
                appendNumber(out_, ry);
                out_ += ']';
            }
            if (type == "arc") {
                entry.number("start", item.number("-start"));
                entry.number("extent", item.number("-extent"));
                entry.text("style", item.text("-style"));
            }
        }
        entry.text("outline", stroke);
        entry.text("fill", fill);
        entry.number("width", width);
    }

    // A push button by its label and colours; another window by its place alone.
    void writeWindow(JsonList& list, ShownItem& item, const std::vector<double>& at) {
        const std::string_view path = item.text("-window");
        if (path.empty()) {
            return;
        }
        tk::App& app = walk_.app();
        const tk::Obj window = tk::Obj::text(path);
        auto option = [&](const char* name) { return app.call({window, "cget", name}); };
        bool button = false;
        std::string label, colour, background;
        const FontFacts* facts = nullptr;
        try {
            button = app.call({"winfo", "class", window}).view() == "Button";
            if (button) {
                label = option("-text").str();
                colour = walk_.colour(option("-foreground").view());
                background = walk_.colour(option("-background").view());
                facts = &walk_.font(option("-font"));
            }
        } catch (const TkError&) {
            button = false;  // a window without these options is a window
        }
        JsonObject entry = list.object();
        entry.text("kind", button ? "button" : "window");
        point(entry, "point", at[0], at[1]);
        entry.text("anchor", item.text("-anchor"));
        if (button) {
            entry.text("text", label);
            font(entry, *facts);
            entry.text("colour", colour);
            entry.text("background", background);
        }
    }

    void writeAgent(JsonList& list, const AgentState& agent) {
        const tk::Obj id = tk::Obj::integer(agent.itemID);
        std::vector<double> coords;
        for (const tk::Obj& value : pool_.canvas({"coords", id}).elements()) {
            coords.push_back(value.toDouble());
        }
        JsonObject entry = list.object();
        entry.text("shape", agent.shape);
        entry.key("position");
        out_ += '[';
        appendNumber(out_, agent.x);
        out_ += ", ";
        appendNumber(out_, agent.y);
        out_ += ']';
        entry.number("heading", agent.angle);
        if (pool_.canvas({"type", id}).view() == "image") {
            const std::string name = pool_.canvas({"itemcget", id, "-image"}).str();
            image(entry, walk_.image(name));
            return;
        }
        points(entry, coords);
        entry.text("outline", walk_.colour(pool_.canvas({"itemcget", id, "-outline"}).view()));
        entry.text("fill", walk_.colour(pool_.canvas({"itemcget", id, "-fill"}).view()));
        entry.number("width", pool_.canvas({"itemcget", id, "-width"}).toDouble());
    }

    CanvasWalk walk_;
    Pool& pool_;
    std::string out_;
    std::set<long long> shownAgents_;
};

}  // namespace

std::string jsonDrawing(Pool& pool, const ShownArea& area) {
    return DrawingData(pool, area).make();
}

}  // namespace zib::detail
