#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "agent_state.hpp"
#include "zib/agent.hpp"
#include "zib/pool.hpp"
#include "zib/tk/obj.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

// A photo image shape lives in the application that loaded it.
struct ImageShape {
    std::string photo;
};
using ShapeEntry = std::variant<std::vector<Point>, ImageShape>;

std::map<std::string, ShapeEntry>& shapes() {
    static std::map<std::string, ShapeEntry> registry = {
        {"arrow", std::vector<Point>{{0, 10}, {10, 0}, {0, -10}}},
        {"cross", std::vector<Point>{{-10, -1},
                                     {-1, -1},
                                     {-1, -10},
                                     {1, -10},
                                     {1, -1},
                                     {10, -1},
                                     {10, 1},
                                     {1, 1},
                                     {1, 10},
                                     {-1, 10},
                                     {-1, 1},
                                     {-10, 1}}},
        {"turtle", std::vector<Point>{{16, 0}, {14, 2},  {10, 1},  {7, 4},   {9, 7},   {8, 9},
                                      {5, 6},  {1, 7},   {-3, 5},  {-6, 8},  {-8, 6},  {-5, 4},
                                      {-7, 0}, {-5, -4}, {-8, -6}, {-6, -8}, {-3, -5}, {1, -7},
                                      {5, -6}, {8, -9},  {9, -7},  {7, -4},  {10, -1}, {14, -2}}},
        {"zib",
         std::vector<Point>{
             {-22, 0},   {-22, 4},   {-16, 12},  {-34, 6},   {-26, 22},  {-26, 18},  {-24, 20},
             {-24, 16},  {-22, 18},  {-26, 12},  {-10, 18},  {-16, 8},   {-8, 10},   {-2, 10},
             {6, 6},     {10, 18},   {18, 14},   {24, 16},   {22, 14},   {24, 12},   {22, 12},
             {24, 8},    {18, 12},   {12, 14},   {8, 4},     {10, 4},    {12, 6},    {12, 8},
             {14, 8},    {16, 6},    {20, 4},    {18, 0},    {20, -4},   {16, -6},   {14, -8},
             {12, -8},   {12, -6},   {10, -4},   {8, -4},    {12, -14},  {18, -12},  {24, -8},
             {22, -12},  {24, -12},  {22, -14},  {24, -16},  {18, -14},  {10, -18},  {6, -6},
             {-2, -10},  {-8, -10},  {-16, -8},  {-10, -18}, {-26, -12}, {-22, -18}, {-24, -16},
             {-24, -20}, {-26, -18}, {-26, -22}, {-34, -6},  {-16, -12}, {-22, -4}}},
    };
    return registry;
}

std::vector<double> flat(const std::vector<Point>& points) {
    std::vector<double> coords;
    coords.reserve(points.size() * 2);
    for (const Point& point : points) {
        coords.push_back(point.first);
        coords.push_back(point.second);
    }
    return coords;
}

}  // namespace

std::string detail::shapeImage(const std::string& name) {
    return std::get<ImageShape>(shapes().at(name)).photo;
}

const std::vector<std::string> Zib::DEFAULTSHAPES = {"arrow", "cross", "turtle", "zib"};

std::vector<std::string> Zib::getshapes() const {
    live();
    std::vector<std::string> names;
    for (const auto& entry : shapes()) {
        names.push_back(entry.first);
    }
    return names;
}

void Zib::setshape(const std::string& name) {
    detail::AgentState& state = live();
    tk::wholeText(name);  // such a name could never have been registered
    auto entry = shapes().find(name);
    if (entry == shapes().end()) {
        throw ZibError("There is no shape named " + name);
    }
    if (name != state.shape) {
        useShape(name);
    }
}

namespace {

const char* kindOf(const ShapeEntry& entry) {
    return std::holds_alternative<ImageShape>(entry) ? "image" : "polygon";
}

}  // namespace

// Selects a registered shape and redraws a shown agent with it.
void Zib::useShape(const std::string& name) {
    detail::AgentState& state = live();
    state.shape = name;
    state.shapetype = kindOf(shapes().at(name));
    if (state.visible) {
        redraw();
    }
}

// Hiding runs handlers: one may end the agent or its pool, and then there is nothing to show.
void Zib::redraw() {
    Zib self(state_);
    self.hide();
    if (!self.exited()) {
        self.show();
    }
}

// The registry is shared by all agents: another one may have registered this agent's shape
// name anew as the other kind. The agent follows what the name stands for now.
void Zib::followShapeKind() {
    detail::AgentState& state = live();
    if (kindOf(shapes().at(state.shape)) != state.shapetype) {
        useShape(state.shape);
    }
}

namespace {

void refuseBuiltIn(const std::string& name) {
    if (std::find(Zib::DEFAULTSHAPES.begin(), Zib::DEFAULTSHAPES.end(), name) !=
        Zib::DEFAULTSHAPES.end()) {
        throw ZibError("Shape " + name + " cannot be overwritten");
    }
}

}  // namespace

void Zib::setshape(const std::string& name, const ShapePoints& points) {
    live();
    tk::wholeText(name);  // names are one rule for both kinds of shape
    refuseBuiltIn(name);
    if (points.empty()) {
        // A shape without points could never be drawn.
        throw ZibError("No valid data defined for shape " + name);
    }
    std::vector<Point> converted;
    converted.reserve(points.size());
    for (const ShapePoint& point : points) {  // a member that is no number refuses the lot
        converted.emplace_back(point.first.toDouble(), point.second.toDouble());
    }
    shapes()[name] = std::move(converted);
    useShape(name);
}

void Zib::setshape(const std::string& name, const std::string& imagefile) {
    Pool& owner = pool();
    tk::wholeText(name);  // before the image is loaded, which would be left without a name
    tk::wholeText(imagefile);
    refuseBuiltIn(name);
    std::string photo;
    try {
        photo = owner.app()->call({"image", "create", "photo", "-file", imagefile}).str();
    } catch (const TkError&) {
        throw ZibError("There's no imagefile named " + imagefile);
    }
    shapes()[name] = ImageShape{photo};
    useShape(name);
}

void Zib::setshape(const std::pair<std::string, ShapeData>& named) {
    std::visit([&](const auto& data) { setshape(named.first, data); }, named.second);
}

// ---- showing and hiding -----------------------------------------------------------------------

void Zib::setvisible(bool visible) {
    detail::AgentState& state = live();
    if (!state.animate) {
        state.visiblestate = visible;
        return;
    }
    if (visible == state.visible) {
        return;
    }
    if (visible) {
        show();
    } else {
        hide();
    }
}

void Zib::show() {
    Zib self(state_);  // the colour updates run handlers, which may drop this handle
    detail::AgentState& state = self.live();
    Pool& owner = *state.pool;
    const ShapeEntry& entry = shapes().at(state.shape);
    state.shapetype = kindOf(entry);  // what the item is, for the colour updates
    long long item = 0;
    if (const auto* points = std::get_if<std::vector<Point>>(&entry)) {
        item = owner
                   .canvas({"create", "polygon", tk::Obj::reals(flat(*points)), "-width",
                            state.borderwidth})
                   .toInt();
    } else {
        const std::string& photo = std::get<ImageShape>(entry).photo;
        item = owner.canvas({"create", "image", 0, 0, "-image", photo}).toInt();
    }
    owner.canvas({"move", item, owner._dx() + state.x, owner._dy() - state.y});
    state.itemID = item;
    state.visible = true;
    self.setcolor(state.color);
    if (!self.exited()) {
        self.setbodycolor(state.bodycolor);
    }
    if (self.exited() || state.itemID != item) {
        return;  // a handler run by the colour updates has exited the agent or replaced the item
    }
    // The fresh item faces the registered heading; turn it at once to the agent's heading.
    const double heading = state.angle;
    state.angle = state.anglestate;
    if (state.active) {
        // A handler is showing the agent during its own move or turn: rotate the item without
        // taking part in the activity that the running animation owns.
        self.rotateShape(heading, true, false);
        state.angle = detail::floorMod(heading, 360.0);
    } else {
        self._turnto(heading, true);
    }
    if (state.pool) {
        state.pool->_rearrange();
    }
}

void Zib::hide() {
    detail::AgentState& state = live();
    state.pool->canvas({"delete", state.itemID});
    state.itemID = 0;
    state.visible = false;
    state.pool->_rearrange();
}

void Zib::setanimate(bool animate) {
    detail::AgentState& state = live();
    if (animate == state.animate) {
        return;
    }
    if (animate) {
        state.animate = true;
        if (state.visiblestate) {
            state.visible = false;
            setvisible(true);
        }
    } else {
        state.visiblestate = state.visible;
        if (state.visible) {
            hide();
        }
        state.animate = false;
    }
}

std::pair<int, int> Zib::getsize() const {
    const detail::AgentState& state = live();
    if (state.itemID == 0) {
        return {0, 0};
    }
    std::vector<tk::Obj> box = state.pool->canvas({"bbox", state.itemID}).elements();
    if (box.size() != 4) {
        return {0, 0};
    }
    return {static_cast<int>(box[2].toInt() - box[0].toInt()),
            static_cast<int>(box[3].toInt() - box[1].toInt())};
}

// The shape's points turned to the agent's heading around its canvas point, for a stamp when
// there is no shape item to copy (animation off).
std::vector<double> Zib::stampPoints() const {
    const detail::AgentState& state = live();
    const auto& points = std::get<std::vector<Point>>(shapes().at(state.shape));
    const double phi = -(state.angle - state.anglestate) * PI180;
    const double c = std::cos(phi), s = std::sin(phi);
    const double xp = state.pool->_dx() + state.x, yp = state.pool->_dy() - state.y;
    std::vector<double> coords;
    coords.reserve(points.size() * 2);
    for (const Point& point : points) {
        coords.push_back(xp + point.first * c - point.second * s);
        coords.push_back(yp + point.second * c + point.first * s);
    }
    return coords;
}

}  // namespace zib
