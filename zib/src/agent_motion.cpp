#include <cmath>
#include <numbers>

#include "agent_state.hpp"
#include "zib/agent.hpp"
#include "zib/color.hpp"
#include "zib/pool.hpp"
#include "zib/zib_error.hpp"

namespace zib {

namespace {

// Releases an agent's activity if an animation ends by an exception (a closed window), so
// that the agent and its pool do not stay busy for ever.
class ActivityGuard {
  public:
    explicit ActivityGuard(Zib& agent, const std::shared_ptr<detail::AgentState>& state)
        : agent_(agent), state_(state) {
        agent_._setactive(true);
    }
    ActivityGuard(const ActivityGuard&) = delete;
    ActivityGuard& operator=(const ActivityGuard&) = delete;
    void release() {
        if (!released_ && state_->pool) {
            agent_._setactive(false);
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
    Zib& agent_;
    const std::shared_ptr<detail::AgentState>& state_;
    bool released_ = false;
};

}  // namespace

double Zib::delayFor(double base) const {
    const detail::AgentState& state = live();
    return state.speed ? base / std::pow(*state.speed, 1.8) : 0.0;
}

void Zib::wait(double ms) const {
    const double seconds = 0.001 * ms;
    const double start = Pool::_timecounter();
    while (Pool::_timecounter() - start < seconds) {
    }
}

std::vector<long long> Zib::_goto(double x, double y, bool draw, bool drawarc) {
    detail::AgentState& state = live();
    Pool& pool = *state.pool;
    if (!state.animate) {
        if (draw) {
            _appendline(
                {pool._dx() + state.x, pool._dy() - state.y, pool._dx() + x, pool._dy() - y});
        }
        if (state_->pool) {
            state.x = x;
            state.y = y;
        }
        return {};
    }
    if (state.active) {
        return {};  // dropped, not queued
    }
    ActivityGuard activity(*this, state_);
    const double ax = state.x, ay = state.y;
    const double dx = x - ax, dy = y - ay;
    const double distance = std::sqrt(dx * dx + dy * dy);
    state.way += distance;
    const int steps = static_cast<int>(distance / 3) + 1;
    const double mvx = dx / steps, mvy = dy / steps;
    const double delay = delayFor(drawarc ? 20 : 40);

    std::string stepColor;
    const double startX = pool._dx() + ax, startY = pool._dy() - ay;
    double runX = startX, runY = startY;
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
        if (!state_->pool) {
            return {};  // a handler ended the agent (or its pool): the move stops here
        }
        wait(delay);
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
        return stepLines;  // they stay on the canvas: the arc merges them
    }
    _appendline({startX, startY, runX, runY});
    if (state_->pool && !stepLines.empty()) {
        std::vector<tk::Word> remove{"delete"};
        remove.insert(remove.end(), stepLines.begin(), stepLines.end());
        pool.canvas(remove);
    }
    return {};
}

void Zib::rotateShape(double target, bool nodelay, bool optimize) {
    detail::AgentState& state = live();
    Pool& pool = *state.pool;
    double phi = target - state.angle;
    if (optimize && std::abs(phi) > 180) {
        phi = detail::floorMod(detail::floorMod(phi, 360) + 360, 360);
        if (phi > 180) {
            phi -= 360;
        }
    }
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
        delay = delayFor(40);
    }
    const double m = phi / steps;
    const double headingStep = -m / PI180;
    const double c = std::cos(m), s = std::sin(m);
    for (int step = 0; step < steps; ++step) {
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            const double px = points[i] - xp, py = points[i + 1] - yp;
            points[i] = xp + px * c - py * s;
            points[i + 1] = yp + py * c + px * s;
        }
        if (state.itemID != 0) {
            pool.canvas({"coords", state.itemID, tk::Obj::reals(points)});
        }
        state.angle = detail::floorMod(state.angle + headingStep, 360);
        wait(delay);
        pool.app()->update();
        if (!state_->pool) {
            return;
        }
    }
}

void Zib::_turnto(double angle, bool nodelay, bool optimize) {
    detail::AgentState& state = live();
    if (!state.animate || !state.visible) {
        state.angle = detail::floorMod(angle, 360);
        return;
    }
    if (state.active) {
        return;
    }
    ActivityGuard activity(*this, state_);
    rotateShape(angle, nodelay, optimize);
    if (!state_->pool) {
        return;
    }
    activity.release();
    state.angle = detail::floorMod(angle, 360);
}

void Zib::jumpto(double x, double y, bool turn) {
    if (!turn) {
        _goto(x, y);
        return;
    }
    const double heading = getangle();
    turnto(angleto(Point{x, y}));
    _goto(x, y);
    turnto(heading);
}

void Zib::jumpto(Point pos, bool turn) { jumpto(pos.first, pos.second, turn); }

void Zib::moveto(double x, double y) {
    const double heading = getangle();
    turnto(angleto(Point{x, y}));
    _goto(x, y, true);
    turnto(heading);
}

void Zib::moveto(Point pos) { moveto(pos.first, pos.second); }

namespace {

Point ahead(const detail::AgentState& state, double distance) {
    return {state.x + distance * std::cos(state.angle * Zib::PI180),
            state.y + distance * std::sin(state.angle * Zib::PI180)};
}

}  // namespace

void Zib::jump(double distance) {
    Point target = ahead(live(), distance);
    _goto(target.first, target.second);
}

void Zib::move(double distance) {
    Point target = ahead(live(), distance);
    _goto(target.first, target.second, true);
}

void Zib::turnto(double angle) { _turnto(angle, false, true); }

void Zib::turn(double angle) { _turnto(getangle() + angle); }

void Zib::home() {
    turnto(angleto(Point{0, 0}));
    _goto(0, 0);
    turnto(0);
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
