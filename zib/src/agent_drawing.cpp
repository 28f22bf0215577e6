#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "agent_state.hpp"
#include "zib/agent.hpp"
#include "zib/color.hpp"
#include "zib/number.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

double distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

}  // namespace

void Zib::_appendline(const std::vector<double>& coords) {
    detail::AgentState& state = live();
    Pool& pool = *state.pool;
    const std::string form = Color::toRGBstr(state.color);
    long long line = pool.canvas({"create", "line", tk::Obj::reals(coords), "-width", state.width,
                                  "-fill", form, "-capstyle", "round"})
                         .toInt();
    state.itemlist.push_back(line);
    pool._refresh();
    if (!state_->pool || !state.fill) {
        return;
    }
    std::vector<double>& chain = state.fillinglist;
    if (chain.empty()) {
        chain = coords;
        state.tempitems = {line};
        return;
    }
    const double lastX = chain[chain.size() - 2], lastY = chain.back();
    const std::size_t n = coords.size();
    if (distance(coords[0], coords[1], lastX, lastY) < 1) {
        chain.insert(chain.end(), coords.begin() + 2, coords.end());
    } else if (distance(coords[n - 2], coords[n - 1], lastX, lastY) < 1) {
        chain.insert(chain.end(), coords.begin(), coords.end() - 2);
    } else {
        chain = coords;  // a new chain; the old lines stay as ordinary items
        state.tempitems = {line};
        return;
    }
    state.tempitems.push_back(line);
    _fillit();
}

void Zib::_fillit() {
    detail::AgentState& state = live();
    std::vector<double>& chain = state.fillinglist;
    if (!state.fill || chain.size() < 8 ||
        distance(chain[0], chain[1], chain[chain.size() - 2], chain.back()) > 4) {
        return;
    }
    Pool& pool = *state.pool;
    for (long long item : state.tempitems) {
        std::erase(state.itemlist, item);
        pool.canvas({"delete", item});
    }
    std::vector<double> corners(chain.begin(), chain.end() - 2);
    const std::string outline = Color::toRGBstr(state.color);
    const std::string fill = Color::toRGBstr(state.fillcolor);
    long long polygon = pool.canvas({"create", "polygon", tk::Obj::reals(corners), "-outline",
                                     outline, "-fill", fill, "-width", state.width})
                            .toInt();
    state.itemlist.push_back(polygon);
    chain.clear();
    state.tempitems.clear();
    pool._refresh();
}

void Zib::circle(double radius, std::optional<double> angle, bool draw) {
    _circle(radius, angle, draw);
}

void Zib::_circle(double radius, std::optional<double> angle, bool draw) {
    Zib self(state_);  // a handler may drop this very handle during the walks
    detail::AgentState& state = self.live();
    if (!state.animate && !draw) {
        return;
    }
    if (std::abs(radius) < 0.99) {
        throw ZibError("Radius of a circle must be at least 1 px");
    }
    if (!std::isfinite(radius)) {
        throw ZibError(Number(radius).str() + " is no valid radius");
    }
    if (angle && !std::isfinite(*angle)) {
        throw ZibError(Number(*angle).str() + " is no valid angle");
    }
    const bool full = !angle || std::abs(*angle) == 360;
    double arc = angle ? *angle : 360;
    if (radius < 0) {
        arc = -arc;
    }
    const double q = arc / 360;
    // Counted in fractions, so that no radius can overflow a whole number on the way to 40.
    const int n = static_cast<int>(
        std::min(18 + std::floor(4 * std::floor(std::abs(radius * q)) / 15), 40.0));
    const double phi = arc / n;
    const double d = q * radius * std::tan(2 * std::numbers::pi / n) * 0.99;
    // Refused alike with animation off: what no animation could walk is no circle either.
    if (!detail::countableSteps(phi / 6)) {
        throw ZibError(Number(angle.value_or(360)).str() + " is no valid angle");
    }
    if (!detail::countableSteps(d / 3)) {
        throw ZibError(Number(radius).str() + " is no valid radius");
    }
    if (!state.animate && full) {
        self._fullcircle(radius);
        return;
    }
    if (!full && std::abs(arc) < 0.1) {
        throw ZibError("Angle of arc must be at least 0.1 degrees");
    }
    if (state.animate && state.active) {
        return;  // requested by a handler during the agent's own animation: ignored like a move
    }

    // The walks' step lines wait in the agent's arc lines, where an exit finds them too.
    const std::size_t first = state.arclines.size();
    const double startX = state.pool->_dx() + state.x, startY = state.pool->_dy() - state.y;
    auto walk = [&](double length) {
        const double heading = state.angle * PI180;
        self._goto(state.x + length * std::cos(heading), state.y + length * std::sin(heading), draw,
                   true);
        return !self.exited();
    };
    bool going = walk(d / 2);
    for (int i = 0; i < n - 1 && going; ++i) {
        self.turn(phi);
        going = !self.exited() && walk(d);
    }
    if (going) {
        self.turn(phi);
        going = !self.exited() && walk(d / 2);
    }
    if (!draw || !going) {
        state.arcpoints.clear();
        return;
    }
    Pool& pool = *state.pool;
    const std::vector<long long> lines(state.arclines.begin() + static_cast<std::ptrdiff_t>(first),
                                       state.arclines.end());
    state.arclines.resize(first);
    // Walks made while steps were not shown left their points instead of step lines.
    const std::vector<double> unseen = std::exchange(state.arcpoints, {});
    auto deleteLines = [&] {
        for (long long line : lines) {
            pool.canvas({"delete", line});
        }
    };
    if (full) {
        deleteLines();
        self._fullcircle(radius);
    } else if (!lines.empty() || !unseen.empty()) {
        std::vector<double> points;
        points.reserve(2 * (lines.size() + 1) + unseen.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::vector<tk::Obj> coords = pool.canvas({"coords", lines[i]}).elements();
            if (i == 0) {
                points.push_back(coords.at(0).toDouble());
                points.push_back(coords.at(1).toDouble());
            }
            points.push_back(coords.at(2).toDouble());
            points.push_back(coords.at(3).toDouble());
        }
        if (lines.empty()) {
            points.insert(points.end(), {startX, startY});
        }
        points.insert(points.end(), unseen.begin(), unseen.end());
        deleteLines();
        self._appendline(points);
    }
}

void Zib::_fullcircle(double radius) {
    detail::AgentState& state = live();
    Pool& pool = *state.pool;
    const double cx = pool._dx() + state.x, cy = pool._dy() - state.y;
    const double a = (90 - state.angle) * PI180;
    const double x0 = cx - radius - radius * std::cos(a);
    const double y0 = cy - radius - radius * std::sin(a);
    const std::string outline = Color::toRGBstr(state.color);
    const std::string fill = state.fill ? Color::toRGBstr(state.fillcolor) : std::string();
    long long oval = pool.canvas({"create", "oval", x0, y0, x0 + 2 * radius, y0 + 2 * radius,
                                  "-width", state.width, "-outline", outline, "-fill", fill})
                         .toInt();
    state.itemlist.push_back(oval);
    if (state.fill) {
        state.fillinglist.clear();
    }
    pool._refresh();
}

void Zib::dot(const Number& width) {
    detail::AgentState& state = live();
    const double w = width.toDouble();
    if (!(w >= 1 && std::isfinite(w))) {
        throw ZibError(width.str() + " is not a valid width for a dot");
    }
    Pool& pool = *state.pool;
    const double cx = pool._dx() + state.x, cy = pool._dy() - state.y;
    const std::string form = Color::toRGBstr(state.color);
    long long oval = pool.canvas({"create", "oval", cx - w / 2, cy - w / 2, cx + w / 2, cy + w / 2,
                                  "-outline", form, "-fill", form})
                         .toInt();
    state.itemlist.push_back(oval);
    pool._refresh();
}

void Zib::stamp() {
    Zib self(state_);  // showing runs handlers, which may drop this handle
    detail::AgentState& state = self.live();
    self.followShapeKind();
    if (self.exited()) {
        return;
    }
    Pool& pool = *state.pool;
    long long item = 0;
    if (state.shapetype == "polygon") {
        const std::string outline = state.borderwidth > 0 ? Color::toRGBstr(state.color) : "";
        const std::string body = Color::toRGBstr(state.bodycolor);
        std::vector<double> points;
        if (!state.animate) {
            // No shape item to copy; the visibility wish stays untouched.
            points = self.stampPoints();
        } else {
            const bool wasHidden = !state.visible;
            if (wasHidden) {
                self.setvisible(true);
            }
            for (const tk::Obj& value : pool.canvas({"coords", state.itemID}).elements()) {
                points.push_back(value.toDouble());
            }
            if (wasHidden && !self.exited()) {
                self.setvisible(false);
            }
        }
        if (self.exited()) {
            return;
        }
        item = pool.canvas({"create", "polygon", tk::Obj::reals(points), "-outline", outline,
                            "-fill", body, "-width", state.borderwidth})
                   .toInt();
    } else {
        const std::string photo = detail::shapeImage(state.shape);
        item = pool.canvas({"create", "image", pool._dx() + state.x, pool._dy() - state.y, "-image",
                            photo})
                   .toInt();
    }
    state.itemlist.push_back(item);
    pool._refresh();
}

// A button whose item is deleted can never be pressed again: its widget and command go too.
void detail::dropButton(AgentState& state, long long item) {
    auto button = state.buttons.find(item);
    if (button != state.buttons.end()) {
        state.pool->app()->call({"destroy", button->second.path});
        state.buttons.erase(button);
    }
}

bool detail::deleteDrawings(AgentState& state) {
    if (state.itemlist.empty()) {
        return false;
    }
    std::vector<tk::Word> remove{"delete"};
    remove.insert(remove.end(), state.itemlist.begin(), state.itemlist.end());
    const std::vector<long long> items = std::exchange(state.itemlist, {});
    state.pool->canvas(remove);
    for (long long item : items) {
        detail::dropButton(state, item);
    }
    return true;
}

void Zib::clear() {
    detail::AgentState& state = live();
    if (detail::deleteDrawings(state)) {
        state.pool->_showstep();
    }
}

void Zib::clear(long long item) { clear(std::vector<long long>{item}); }

void Zib::clear(const std::vector<long long>& items) {
    detail::AgentState& state = live();
    if (state.itemlist.empty() || items.empty() || (items.size() == 1 && items[0] == 0)) {
        return;
    }
    for (long long item : items) {
        auto found = std::find(state.itemlist.begin(), state.itemlist.end(), item);
        if (found != state.itemlist.end()) {  // only the agent's own items
            state.itemlist.erase(found);
            state.pool->canvas({"delete", item});
            detail::dropButton(state, item);
        }
    }
    state.pool->_showstep();
}

}  // namespace zib
