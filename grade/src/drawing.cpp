#include "drawing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "checked_number.hpp"
#include "shown_text.hpp"

namespace zib::grade {

namespace {

using nlohmann::json;

// A drawing nests five deep at most (the document, its list of items, an item, its points, a
// point); lists and objects inside that are no drawing's.
constexpr int deepest = 4;

// The kinds of item that format 1 has.
constexpr std::array<std::string_view, 11> kinds = {
    "line", "polygon", "rectangle", "circle", "oval",   "arc",
    "dot",  "text",    "image",     "button", "window",
};

[[noreturn]] void refuse(const std::string& reason) { throw DrawingError(reason); }

// A value as a message quotes it: short, and safe to show.
std::string quoted(const json& value) {
    return shortened(shownText(value.dump(-1, ' ', false, json::error_handler_t::replace)), 24);
}

std::string count(std::size_t n) { return std::to_string(n); }

// Which entry of the drawing an object is, for the messages: "items[3]", and once its kind is
// known "items[3] (line)"; nothing for the document's own fields. Put in words only when a
// message needs them, not for each of a hundred thousand items read.
struct Place {
    std::string_view list;  // "items" or "agents"; empty for the document
    std::size_t index = 0;
    std::string_view kind;

    std::string name() const { return std::string(list) + "[" + count(index) + "]"; }
    // Before a field's name: "items[3] (line): ", "agents[0]: ", "".
    std::string before() const {
        if (list.empty()) {
            return "";
        }
        return kind.empty() ? name() + ": " : name() + " (" + std::string(kind) + "): ";
    }
};

// The fields of one object of the drawing, and where it is for the messages: "items[3] (line): "
// before the field's name, "font." for those of an item's font.
class Fields {
  public:
    Fields(const json& object, Place place, std::string parent = "")
        : object_(object), place_(place), parent_(std::move(parent)) {}

    bool has(const char* key) const { return object_.contains(key); }

    [[noreturn]] void wrong(const std::string& field, const json& value,
                            const std::string& what) const {
        refuse(place_.before() + parent_ + field + " is " + quoted(value) + ", not " + what);
    }

    const json& at(const char* key) const {
        const auto found = object_.find(key);
        if (found == object_.end()) {
            refuse(place_.before() + parent_ + key + " is missing");
        }
        return *found;
    }

    std::string text(const char* key) const {
        const json& value = at(key);
        if (!value.is_string()) {
            wrong(key, value, "a text");
        }
        return value.get<std::string>();
    }

    // A number within [low, high]; booleans and texts are none.
    double number(const char* key, double low, double high) const {
        const json& value = at(key);
        const double number = value.is_number() ? value.get<double>() : low - 1;
        if (!value.is_number() || !(number >= low && number <= high)) {
            wrong(key, value, "a number from " + shownNumber(low) + " to " + shownNumber(high));
        }
        return number;
    }
    double size(const char* key) const { return number(key, 0, DrawingLimits::farthest); }
    double angle(const char* key) const {
        return number(key, -DrawingLimits::farthest, DrawingLimits::farthest);
    }

    int whole(const char* key, int low, int high) const {
        const json& value = at(key);
        const std::optional<long long> whole =
            value.is_number() ? wholeValueIn(value.get<double>(), low, high) : std::nullopt;
        if (!whole) {
            wrong(key, value,
                  "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        }
        return static_cast<int>(*whole);
    }

    Point point(const char* key) const { return pointOf(key, at(key)); }

    // A list of points, each of them counted off `left`.
    std::vector<Point> points(const char* key, std::size_t& left) const {
        const json& list = at(key);
        if (!list.is_array()) {
            wrong(key, list, "a list of points");
        }
        if (list.size() > left) {
            refuse("it holds more than the limit of " + count(DrawingLimits::points) + " points");
        }
        left -= list.size();
        std::vector<Point> points;
        points.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            points.push_back(pointOf(std::string(key) + "[" + count(i) + "]", list[i]));
        }
        return points;
    }

    Fields inner(const char* key) const {
        const json& value = at(key);
        if (!value.is_object()) {
            wrong(key, value, "an object");
        }
        return Fields(value, place_, parent_ + key + ".");
    }

  private:
    // The ends of the ranges the format's numbers have: 0 and the farthest either way.
    static_assert(DrawingLimits::farthest == 1e9, "the messages name the farthest as 1e9");
    static std::string shownNumber(double value) {
        return value == 0 ? "0" : value > 0 ? "1e9" : "-1e9";
    }

    Point pointOf(const std::string& field, const json& pair) const {
        const auto coordinate = [&](std::size_t i) {
            return pair.is_array() && pair.size() == 2 && pair[i].is_number()
                       ? pair[i].get<double>()
                       : DrawingLimits::farthest * 2;
        };
        const double x = coordinate(0), y = coordinate(1);
        if (!(std::abs(x) <= DrawingLimits::farthest && std::abs(y) <= DrawingLimits::farthest)) {
            wrong(field, pair, "a point [x, y] within 1e9 px of the origin");
        }
        return {x, y};
    }

    const json& object_;
    Place place_;
    std::string parent_;
};

TextFont fontOf(const Fields& item) {
    const Fields font = item.inner("font");
    return {font.text("family"), font.whole("size", -DrawingLimits::widest, DrawingLimits::widest),
            font.text("style")};
}

// A circle, an oval or an arc: its centre and one radius or two.
void roundOf(const Fields& fields, Item& item) {
    item.centre = fields.point("centre");
    if (fields.has("radius") || !fields.has("radii")) {
        item.rx = item.ry = fields.size("radius");
        return;
    }
    const json& radii = fields.at("radii");
    const auto radius = [&](std::size_t i) {
        return radii.is_array() && radii.size() == 2 && radii[i].is_number()
                   ? radii[i].get<double>()
                   : -1.0;
    };
    item.rx = radius(0);
    item.ry = radius(1);
    if (!(item.rx >= 0 && item.rx <= DrawingLimits::farthest && item.ry >= 0 &&
          item.ry <= DrawingLimits::farthest)) {
        fields.wrong("radii", radii, "two numbers from 0 to 1e9");
    }
}

void figureOf(const Fields& fields, Item& item) {
    item.outline = fields.text("outline");
    item.fill = fields.text("fill");
    item.width = fields.size("width");
}

Item itemOf(const json& entry, std::size_t index, std::size_t& pointsLeft) {
    Place place{"items", index, {}};
    if (!entry.is_object()) {
        refuse(place.name() + " is " + quoted(entry) + ", not an item");
    }
    Item item;
    item.kind = Fields(entry, place).text("kind");
    if (std::find(kinds.begin(), kinds.end(), item.kind) == kinds.end()) {
        refuse(place.name() + ": kind is " + quoted(entry.at("kind")) + ", not a kind of item");
    }
    place.kind = item.kind;
    const Fields fields(entry, place);
    const std::string& kind = item.kind;
    if (kind == "line") {
        item.points = fields.points("points", pointsLeft);
        item.colour = fields.text("colour");
        item.width = fields.size("width");
    } else if (kind == "polygon") {
        item.points = fields.points("points", pointsLeft);
        figureOf(fields, item);
    } else if (kind == "rectangle") {
        // Two opposite corners, made the four in order around it.
        const std::vector<Point> corners = fields.points("corners", pointsLeft);
        if (corners.size() != 2) {
            fields.wrong("corners", entry.at("corners"), "two points");
        }
        const Point a = corners[0], b = corners[1];
        item.points = {a, {b.x, a.y}, b, {a.x, b.y}};
        figureOf(fields, item);
    } else if (kind == "circle" || kind == "oval" || kind == "arc") {
        roundOf(fields, item);
        if (kind == "arc") {
            item.start = fields.angle("start");
            item.extent = fields.angle("extent");
            item.style = fields.text("style");
        }
        figureOf(fields, item);
    } else if (kind == "dot") {
        item.centre = fields.point("centre");
        item.rx = item.ry = fields.size("diameter") / 2;
        item.colour = fields.text("colour");
    } else {
        // Placed at a point: a text, an image, a push button, another window.
        item.point = fields.point("point");
        item.anchor = fields.text("anchor");
        if (kind == "text" && fields.has("wrap")) {
            item.wrap = fields.size("wrap");  // only where lines are broken
        }
        if (kind == "text" || kind == "button") {
            item.text = fields.text("text");
            item.font = fontOf(fields);
            item.colour = fields.text("colour");
        }
        if (kind == "button") {
            item.fill = fields.text("background");
        }
        if (kind == "image") {
            item.imageWidth = fields.whole("width", 0, DrawingLimits::widest);
            item.imageHeight = fields.whole("height", 0, DrawingLimits::widest);
            item.pixels = fields.text("pixels");
        }
    }
    return item;
}

Agent agentOf(const json& entry, std::size_t index, std::size_t& pointsLeft) {
    const Place place{"agents", index, {}};
    if (!entry.is_object()) {
        refuse(place.name() + " is " + quoted(entry) + ", not an agent");
    }
    const Fields fields(entry, place);
    Agent agent;
    agent.shape = fields.text("shape");
    agent.position = fields.point("position");
    agent.heading = fields.angle("heading");
    if (fields.has("pixels")) {
        agent.pixels = fields.text("pixels");  // an image shape
        agent.imageWidth = fields.whole("width", 0, DrawingLimits::widest);
        agent.imageHeight = fields.whole("height", 0, DrawingLimits::widest);
        return agent;
    }
    agent.points = fields.points("points", pointsLeft);
    agent.outline = fields.text("outline");
    agent.fill = fields.text("fill");
    agent.width = fields.size("width");
    return agent;
}

const json& listOf(const Fields& document, const char* key) {
    const json& list = document.at(key);
    if (!list.is_array()) {
        document.wrong(key, list, "a list");
    }
    return list;
}

// Where the parser stopped, as a person counts: line and column from 1.
std::string positionOf(std::string_view text, std::size_t byte) {
    const std::string_view before = text.substr(0, std::min(byte > 0 ? byte - 1 : 0, text.size()));
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column =
        before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + count(line) + ", column " + count(column);
}

// Reads the document in one pass: refuses it as soon as it nests deeper than a drawing, or
// holds more items or more points than the limits (every list inside an item counts as a point,
// its list of points too), so that what a hostile file makes in memory stays bounded well below
// what its bytes would allow. The values are built as they come, except that each entry of the
// document's list of items is made an Item as soon as it is read and its values are let go: what
// is wrong with an item is kept until the document's own fields have been looked at, so that the
// messages come in the same order as for a document read whole.
class Reader : public nlohmann::json_sax<json> {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t& v) override { return value(json::binary(std::move(v))); }
    bool key(string_t& name) override {
        if (depth_ == 1) {
            nextIsItems_ = name == "items";
            if (nextIsItems_) {
                // The list of items named again starts afresh, as its values would.
                itemsList_ = nullptr;
                items_.clear();
                itemError_.reset();
                pointsLeft_ = DrawingLimits::points;
            }
        }
        pending_ = &(*open_.back())[name];  // a name given twice keeps its last value
        return true;
    }
    bool start_object(std::size_t) override {
        enter();
        open_.push_back(place(json::object()));
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            refuse("it is a list, not a drawing's object");
        }
        enter();
        const bool items = depth_ == 2 && nextIsItems_;
        open_.push_back(place(json::array()));
        if (items) {
            itemsList_ = open_.back();
        }
        return true;
    }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t byte, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // The parser's own message would quote the text it stopped at: megabytes, maybe.
        if (dynamic_cast<const json::out_of_range*>(&error) != nullptr) {
            refuse("it holds a number beyond what a computer's numbers hold");  // 1e400
        }
        refuse("it is no JSON (" + positionOf(text_, byte) + ")");
    }

    json& document() { return document_; }
    // The items read, or what is wrong with the first that is not one.
    std::vector<Item> items() {
        if (itemError_) {
            refuse(*itemError_);
        }
        return std::move(items_);
    }
    std::size_t pointsLeft() const { return pointsLeft_; }

  private:
    // Whatever stands in the document's lists counts as an item.
    void entry() {
        if (depth_ == 2 && ++entries_ > DrawingLimits::items) {
            refuse("it holds more than the limit of " + count(DrawingLimits::items) + " items");
        }
    }
    // Inside an item, a dozen numbers and texts of its own and two for each point.
    bool value(json v) {
        entry();
        if (depth_ >= 3 && ++values_ > 12 * DrawingLimits::items + 2 * DrawingLimits::points) {
            refuse("it holds more values than " + count(DrawingLimits::items) + " items and " +
                   count(DrawingLimits::points) + " points can have");
        }
        place(std::move(v));
        ended();
        return true;
    }
    void enter() {
        if (depth_ > deepest) {
            refuse("it nests lists and objects deeper than a drawing does");
        }
        entry();
        if (depth_ >= 3 && ++lists_ > DrawingLimits::points + DrawingLimits::items) {
            refuse("it holds more than the limit of " + count(DrawingLimits::points) + " points");
        }
        ++depth_;
    }
    bool leave() {
        --depth_;
        open_.pop_back();
        ended();
        return true;
    }
    // Puts a value where the document has it: the whole document, the next of a list, or the
    // value of the name just read.
    json* place(json v) {
        if (open_.empty()) {
            document_ = std::move(v);
            return &document_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        *pending_ = std::move(v);
        return pending_;
    }
    // After a value: one that ends an entry of the list of items is made an Item.
    void ended() {
        if (depth_ != 2 || itemsList_ == nullptr || open_.back() != itemsList_) {
            return;
        }
        if (!itemError_) {
            try {
                items_.push_back(itemOf(itemsList_->back(), items_.size(), pointsLeft_));
            } catch (const DrawingError& error) {
                itemError_ = error.what();  // the first that is no item is the one to name
            }
        }
        itemsList_->erase(itemsList_->size() - 1);
    }

    std::string_view text_;
    json document_;
    std::vector<json*> open_;  // the objects and lists being read, innermost last
    json* pending_ = nullptr;  // where the value of the name just read goes
    json* itemsList_ = nullptr;
    bool nextIsItems_ = false;
    std::vector<Item> items_;
    std::optional<std::string> itemError_;
    std::size_t pointsLeft_ = DrawingLimits::points;
    int depth_ = 0;
    std::size_t entries_ = 0, lists_ = 0, values_ = 0;
};

// The end of a long file name, where the names of a class's drawings differ.
std::string shownName(const std::string& file) {
    constexpr std::size_t longest = 60;
    if (file.size() <= longest) {
        return shownText(file);
    }
    std::size_t start = file.size() - longest;
    while (start < file.size() && (static_cast<unsigned char>(file[start]) & 0xc0u) == 0x80u) {
        ++start;
    }
    return "..." + shownText(std::string_view(file).substr(start));
}

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// The file's bytes: a regular file's, opened without following a link and without waiting
// for a writer (a FIFO), of DrawingLimits::bytes at most.
std::string contentOf(const std::string& file, const std::string& name) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            throw std::runtime_error(name + " is a symbolic link: drawings are read from " +
                                     "regular files only");
        }
        throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
    }
    const FileCloser closer{fd};
    struct stat facts {};
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        throw std::runtime_error(name + " is no regular file: drawings are read from regular " +
                                 "files only");
    }
    const std::string tooBig = name + " is no saved drawing: it is larger than the limit of " +
                               count(DrawingLimits::bytes) + " bytes";
    if (facts.st_size > static_cast<off_t>(DrawingLimits::bytes)) {
        throw std::runtime_error(tooBig);
    }
    std::string content(static_cast<std::size_t>(facts.st_size) + 1, '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        if (filled == content.size() && filled <= DrawingLimits::bytes) {
            content.resize(std::min(content.size() * 2, DrawingLimits::bytes + 1));  // it grew
        }
    }
    if (filled > DrawingLimits::bytes) {
        throw std::runtime_error(tooBig);
    }
    content.resize(filled);
    return content;
}

}  // namespace

Drawing drawingFromText(std::string_view text) {
    if (text.size() > DrawingLimits::bytes) {
        refuse("it is larger than the limit of " + count(DrawingLimits::bytes) + " bytes");
    }
    Reader reader(text);
    json::sax_parse(text.begin(), text.end(), &reader);
    const json& document = reader.document();
    if (!document.is_object()) {
        refuse("it is " + quoted(document) + ", not a drawing's object");
    }
    const Fields top(document, Place{});
    const json& format = top.at("format");
    if (!format.is_number() || format.get<double>() != 1) {
        refuse("a drawing of format " + quoted(format) + ", not 1");
    }
    Drawing drawing;
    drawing.width = top.whole("width", 0, DrawingLimits::widest);
    drawing.height = top.whole("height", 0, DrawingLimits::widest);
    drawing.background = top.text("background");
    listOf(top, "items");
    const json& agents = listOf(top, "agents");
    drawing.items = reader.items();
    std::size_t pointsLeft = reader.pointsLeft();
    drawing.agents.reserve(agents.size());
    for (std::size_t i = 0; i < agents.size(); ++i) {
        drawing.agents.push_back(agentOf(agents[i], i, pointsLeft));
    }
    return drawing;
}

Drawing readDrawing(const std::string& file) {
    const std::string name = shownName(file);
    const std::string content = contentOf(file, name);
    try {
        return drawingFromText(content);
    } catch (const DrawingError& error) {
        throw std::runtime_error(shortened(name + " is no saved drawing: " + error.what(), 189));
    }
}

}  // namespace zib::grade
