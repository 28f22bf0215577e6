#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

#include "agent_state.hpp"
#include "closable_wait.hpp"
#include "grading.hpp"
#include "platform.hpp"
#include "zib/agent.hpp"
#include "zib/color.hpp"
#include "zib/number.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

// Holds the agent's activity for one animation and releases it however the animation ends (a
// closed window throws). It owns the state, not a handle: a handler may drop the handle.
class ActivityGuard {
  public:
    explicit ActivityGuard(detail::CountedHandle<detail::AgentState> state)
        : state_(std::move(state)) {
        state_->active = true;
        state_->pool->_setaction(true);
    }
    ActivityGuard(const ActivityGuard&) = delete;
    ActivityGuard& operator=(const ActivityGuard&) = delete;
    void release() {
        if (!released_ && state_->pool) {
            state_->active = false;
            state_->pool->_setaction(false);
        }
        released_ = true;
    }
    ~ActivityGuard() {
        try {
            release();
        } catch (...) {
        }
    }

  private:
    detail::CountedHandle<detail::AgentState> state_;
    bool released_ = false;
};

}  // namespace

// A length or turn that needs more steps than an int holds, or that is no finite number, is
// refused before anything moves; so NaN never reaches an agent.
bool detail::countableSteps(double steps) {
    return std::isfinite(steps) && std::abs(steps) < std::numeric_limits<int>::max() - 1.0;
}

void detail::checkDistance(double distance) {
    if (!countableSteps(distance / 3)) {
        throw ZibError(Number(distance).str() + " is no valid distance");
    }
}

void detail::checkAngle(double degrees) {
    if (!countableSteps(degrees / 6)) {
        throw ZibError(Number(degrees).str() + " is no valid angle");
    }
}

namespace {

// A move's target: finite coordinates, and a way there that can be counted in steps.
void checkTarget(const detail::AgentState& state, double x, double y) {
    for (double coordinate : {x, y}) {
        if (!std::isfinite(coordinate)) {
            throw ZibError(Number(coordinate).str() + " is no valid coordinate");
        }
    }
    detail::checkDistance(std::hypot(x - state.x, y - state.y));
}

}  // namespace

double Zib::delayFor(double base) const {
    const detail::AgentState& state = live();
    return state.speed ? base / std::pow(*state.speed, 1.8) : 0.0;
}

void Zib::wait(double ms) const {
    if (!detail::grading::fastPace()) {
        detail::closableWait(state_->pool, 0.001 * ms);
    }
}

std::vector<long long> Zib::_goto(double x, double y, bool draw, bool drawarc) {
    // A handler run by a step may drop this very handle: the move goes on with its own.
    Zib self(state_);
    detail::AgentState& state = self.live();
    checkTarget(state, x, y);
    Pool& pool = *state.pool;
    if (!state.animate) {
        if (draw) {
            self._appendline(
                {pool._dx() + state.x, pool._dy() - state.y, pool._dx() + x, pool._dy() - y});
        }
        if (state.pool) {
            state.x = x;
            state.y = y;
        }
        return {};
    }
    if (state.active) {
        return {};  // dropped, not queued
    }
    const double ax = state.x, ay = state.y;
    const double dx = x - ax, dy = y - ay;
    const double distance = std::sqrt(dx * dx + dy * dy);
    state.way += distance;
    const int steps = static_cast<int>(distance / 3) + 1;
    const double mvx = dx / steps, mvy = dy / steps;
    const double startX = pool._dx() + ax, startY = pool._dy() - ay;
    double runX = startX, runY = startY;
    if (!pool._showssteps()) {
        // Unseen, the move adds up the same steps, but makes no step lines and shows nothing:
        // no handler runs, and nothing can come between the steps.
        std::vector<double>& arc = state.arcpoints;
        double shiftX = 0, shiftY = 0;
        for (int step = 0; step < steps; ++step) {
            shiftX += mvx;
            shiftY -= mvy;
            runX += mvx;
            runY -= mvy;
            if (draw && drawarc) {
                arc.insert(arc.end(), {runX, runY});
            }
        }
        if (state.itemID != 0) {
            pool.canvas({"move", state.itemID, shiftX, shiftY});
        }
        state.x = x;
        state.y = y;
        if (draw && !drawarc) {
            self._appendline({startX, startY, runX, runY});
        } else {
            pool._showstep();  // what a drawn line's refresh does
        }
        return {};
    }
    ActivityGuard activity(state_);
    const double delay = self.delayFor(drawarc ? 20 : 40);

    std::string stepColor;
    std::vector<long long> stepLines;
    if (draw) {
        stepColor = Color::toRGBstr(state.color);
        stepLines.reserve(static_cast<std::size_t>(steps));
    }
    for (int step = 0; step < steps; ++step) {
        if (state.itemID != 0) {
            pool.canvas({"move", state.itemID, mvx, -mvy});
        }
        state.x += mvx;
        state.y += mvy;
        if (draw) {
            long long line =
                pool.canvas({"create", "line", runX, runY, runX + mvx, runY - mvy, "-fill",
                             stepColor, "-width", state.width, "-capstyle", "round"})
                    .toInt();
            state.itemlist.push_back(line);
            stepLines.push_back(line);
            runX += mvx;
            runY -= mvy;
        }
        pool._refresh();
        if (!state.pool) {
            return {};  // a handler ended the agent (or its pool): the move stops here
        }
        self.wait(delay);
    }
    activity.release();
    state.x = x;
    state.y = y;
    if (!draw) {
        return {};
    }
    std::erase_if(state.itemlist, [&](long long item) {
        return std::find(stepLines.begin(), stepLines.end(), item) != stepLines.end();
    });
    if (drawarc) {
        // They stay on the canvas until the arc merges them, and go with the agent's exit.
        state.arclines.insert(state.arclines.end(), stepLines.begin(), stepLines.end());
        return stepLines;
    }
    self._appendline({startX, startY, runX, runY});
    if (state.pool && !stepLines.empty()) {
        std::vector<tk::Word> remove{"delete"};
        remove.insert(remove.end(), stepLines.begin(), stepLines.end());
        pool.canvas(remove);
    }
    return {};
}

void Zib::rotateShape(double target, bool nodelay, bool optimize) {
    Zib self(state_);
    detail::AgentState& state = self.live();
    Pool& pool = *state.pool;
    double phi = target - state.angle;
    if (optimize && std::abs(phi) > 180) {
        phi = detail::floorMod(detail::floorMod(phi, 360) + 360, 360);
        if (phi > 180) {
            phi -= 360;
        }
    }
    detail::checkAngle(phi);
    phi = -phi * PI180;  // canvas y points down
    std::vector<double> points;
    for (const tk::Obj& value : pool.canvas({"coords", state.itemID}).elements()) {
        points.push_back(value.toDouble());
    }
    const double xp = state.x + pool._dx(), yp = -state.y + pool._dy();
    int steps = 1;
    double delay = 0;
    if (!nodelay && state.speed) {
        steps = static_cast<int>(std::abs(phi / std::numbers::pi * 30)) + 1;
        delay = self.delayFor(40);
    }
    const double m = phi / steps;
    const double headingStep = -m / PI180;
    const double c = std::cos(m), s = std::sin(m);
    // Unseen, the turn rotates the points by the same steps and shows only where they end.
    const bool shown = pool._showssteps();
    for (int step = 0; step < steps; ++step) {
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            const double px = points[i] - xp, py = points[i + 1] - yp;
            points[i] = xp + px * c - py * s;
            points[i + 1] = yp + py * c + px * s;
        }
        state.angle = detail::floorMod(state.angle + headingStep, 360);
        if (!shown) {
            continue;
        }
        if (state.itemID != 0) {
            pool.canvas({"coords", state.itemID, tk::Obj::reals(points)});
        }
        self.wait(delay);
        pool._showstep();
        if (!state.pool) {
            return;
        }
    }
    if (!shown) {
        if (state.itemID != 0) {
            pool.canvas({"coords", state.itemID, tk::Obj::reals(points)});
        }
        pool._showstep();
    }
}

void Zib::_turnto(double angle, bool nodelay, bool optimize) {
    Zib self(state_);
    detail::AgentState& state = self.live();
    if (!std::isfinite(angle)) {
        throw ZibError(Number(angle).str() + " is no valid angle");
    }
    if (!state.animate || !state.visible) {
        state.angle = detail::floorMod(angle, 360);
        return;
    }
    if (state.active) {
        return;
    }
    ActivityGuard activity(state_);
    self.rotateShape(angle, nodelay, optimize);
    if (!state.pool) {
        return;
    }
    activity.release();
    state.angle = detail::floorMod(angle, 360);
}

// The compound moves work on a handle of their own, which a handler cannot take away, and end
// quietly when a handler has ended the agent between their parts.

void Zib::jumpto(double x, double y, bool turn) {
    Zib self(state_);
    if (!turn) {
        self._goto(x, y);
        return;
    }
    checkTarget(self.live(), x, y);
    const double heading = self.getangle();
    self.turnto(self.angleto(Point{x, y}));
    if (self.exited()) {
        return;
    }
    self._goto(x, y);
    if (!self.exited()) {
        self.turnto(heading);
    }
}

void Zib::jumpto(Point pos, bool turn) { jumpto(pos.first, pos.second, turn); }

void Zib::moveto(double x, double y) {
    Zib self(state_);
    checkTarget(self.live(), x, y);
    const double heading = self.getangle();
    self.turnto(self.angleto(Point{x, y}));
    if (self.exited()) {
        return;
    }
    self._goto(x, y, true);
    if (!self.exited()) {
        self.turnto(heading);
    }
}

void Zib::moveto(Point pos) { moveto(pos.first, pos.second); }

namespace {

Point ahead(const detail::AgentState& state, double distance) {
    return {state.x + distance * std::cos(state.angle * Zib::PI180),
            state.y + distance * std::sin(state.angle * Zib::PI180)};
}

}  // namespace

void Zib::jump(double distance) {
    detail::checkDistance(distance);
    Point target = ahead(live(), distance);
    _goto(target.first, target.second);
}

void Zib::move(double distance) {
    detail::checkDistance(distance);
    Point target = ahead(live(), distance);
    _goto(target.first, target.second, true);
}

void Zib::turnto(double angle) { _turnto(angle, false, true); }

void Zib::turn(double angle) {
    detail::checkAngle(angle);
    _turnto(getangle() + angle);
}

void Zib::home() {
    Zib self(state_);
    self.turnto(self.angleto(Point{0, 0}));
    if (self.exited()) {
        return;
    }
    self._goto(0, 0);
    if (!self.exited()) {
        self.turnto(0);
    }
}

void Zib::setx(double x) { jumpto(x, gety(), false); }
void Zib::sety(double y) { jumpto(getx(), y, false); }
void Zib::setpos(Point pos) { jumpto(pos, false); }
void Zib::setangle(double angle) { turnto(angle); }

// ---- queries ------------------------------------------------------------------------------

double Zib::distanceto(Point point) const {
    const detail::AgentState& state = live();
    return std::hypot(state.x - point.first, state.y - point.second);
}

double Zib::distanceto(const Zib& other) const { return distanceto(other.getpos()); }

namespace {

// The point (x, y) of a query; x alone names no point.
Point queryPoint(const Number& x, const std::optional<Number>& y, const char* query) {
    if (!y) {
        throw ZibError(x.str() + " is no valid argument for " + query + "()");
    }
    return {x.toDouble(), y->toDouble()};
}

}  // namespace

double Zib::distanceto(const Number& x, std::optional<Number> y) const {
    live();
    return distanceto(queryPoint(x, y, "distanceto"));
}

double Zib::angleto(Point point) const {
    const detail::AgentState& state = live();
    const double degrees =
        std::atan2(point.second - state.y, point.first - state.x) * 180 / std::numbers::pi;
    return detail::floorMod(360 + degrees, 360);
}

double Zib::angleto(const Zib& other) const { return angleto(other.getpos()); }

double Zib::angleto(const Number& x, std::optional<Number> y) const {
    live();
    return angleto(queryPoint(x, y, "angleto"));
}

}  // namespace zib
