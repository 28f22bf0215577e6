// The operations of agents.
#include <cmath>
#include <numbers>

#include "findings.hpp"
#include "op_kind.hpp"
#include "session.hpp"

namespace zib::fuzz {

namespace {

// The steps of the longest turn towards a heading (half a turn, one step per 6 degrees).
constexpr double turnSteps = 31;

double distanceSteps(double distance) { return std::abs(distance) / 3 + 1; }

std::optional<Number> maybeNumber(const Op& op, std::size_t index) {
    if (op.flags & 0x20) {
        return std::nullopt;
    }
    return numberArgument(op, index);
}

ShapePoints shapePoints(const Op& op) {
    ShapePoints points;
    const std::size_t count = op.who % 5;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = op.num[i % 3] + static_cast<double>(i);
        const double y = op.num[(i + 1) % 3] - static_cast<double>(i);
        if (op.flags & (0x10 << (i % 4))) {
            points.emplace_back(Number(op.text[i % 2]), Number(y));
        } else {
            points.emplace_back(Number(x), Number(y));
        }
    }
    return points;
}

}  // namespace

void Session::motionOp(Zib& agent, const Op& op) {
    const int variant = op.flags & 7;
    const double x = op.num[0], y = op.num[1];
    switch (static_cast<OpKind>(op.kind)) {
        case OpKind::AgentMove: {
            const double far = std::hypot(x - agent.getx(), y - agent.gety());
            switch (variant % 5) {
                case 0:
                    keepShort(agent, distanceSteps(far) + 2 * turnSteps);
                    agent.jumpto(x, y, (op.flags & 0x08) != 0);
                    return;
                case 1:
                    keepShort(agent, distanceSteps(far) + 2 * turnSteps);
                    agent.moveto(Point{x, y});
                    return;
                case 2:
                    keepShort(agent, distanceSteps(x));
                    agent.jump(x);
                    return;
                default:
                    keepShort(agent, distanceSteps(x));
                    agent.move(x);
                    return;
            }
        }
        case OpKind::AgentTurn:
            switch (variant % 3) {
                case 0:
                    keepShort(agent, turnSteps);
                    agent.turnto(x);
                    return;
                case 1:
                    keepShort(agent, std::abs(x) / 6 + 1);
                    agent.turn(x);
                    return;
                default:
                    keepShort(agent, distanceSteps(std::hypot(agent.getx(), agent.gety())) +
                                         2 * turnSteps);
                    agent.home();
                    return;
            }
        case OpKind::AgentCircle: {
            const std::optional<double> angle =
                (op.flags & 0x08) ? std::optional<double>(y) : std::nullopt;
            const double arc = angle.value_or(360);
            keepShort(agent, 40 + std::abs(arc * x) / 360 * 5.4 + std::abs(arc) / 6);
            agent.circle(x, angle, (op.flags & 0x10) == 0);
            return;
        }
        case OpKind::AgentPlace:
            switch (variant % 5) {
                case 0:
                    keepShort(agent, distanceSteps(x - agent.getx()));
                    agent.setx(x);
                    return;
                case 1:
                    keepShort(agent, distanceSteps(x - agent.gety()));
                    agent.sety(x);
                    return;
                case 2:
                    keepShort(agent, distanceSteps(std::hypot(x - agent.getx(), y - agent.gety())));
                    agent.setpos({x, y});
                    return;
                case 3:
                    keepShort(agent, turnSteps);
                    agent.setangle(x);
                    return;
                default:
                    agent.setway(x);
                    return;
            }
        default:
            return;
    }
}

void Session::drawingOp(Zib& agent, const Op& op) {
    const int variant = op.flags & 7;
    switch (static_cast<OpKind>(op.kind)) {
        case OpKind::AgentDraw:
            switch (variant % 3) {
                case 0:
                    agent.dot(numberArgument(op, 0));
                    return;
                case 1:
                    agent.stamp();
                    return;
                default:
                    agent.beep();
                    return;
            }
        case OpKind::AgentClear:
            switch (variant % 4) {
                case 0:
                    agent.clear();
                    return;
                case 1:
                    agent.clear(agent.getlastitem());
                    return;
                case 2:
                    agent.clear(wholeNumber(op.num[0]));
                    return;
                default:
                    agent.clear(std::vector<long long>{agent.getlastitem(), wholeNumber(op.num[0]),
                                                       agent.getlastitem()});
                    return;
            }
        case OpKind::AgentText:
            switch (variant % 4) {
                case 0:
                case 1:
                    agent.write(op.text[0], maybeNumber(op, 1));
                    return;
                case 2:
                    agent.textsize(op.text[0], maybeNumber(op, 1));
                    return;
                default:
                    agent.buttonsize(op.text[0]);
                    return;
            }
        case OpKind::AgentButton:
            agent.button(op.text[0], handlerRunning(op));
            return;
        case OpKind::AgentSing:
            agent.sing(op.text[0], (op.flags & 0x08) != 0);
            return;
        case OpKind::AgentWait:
            // A wait of the given length: long ones are left out, they only cost time.
            if (std::isnan(op.num[0]) || op.num[0] <= 3) {
                agent.wait(op.num[0]);
            }
            return;
        default:
            return;
    }
}

void Session::appearanceOp(Zib& agent, const Op& op) {
    const int variant = op.flags & 7;
    switch (static_cast<OpKind>(op.kind)) {
        case OpKind::AgentGetters:
            agent.getpos();
            agent.getangle();
            agent.getway();
            agent.getcolor();
            agent.getbodycolor();
            agent.getfillcolor();
            agent.getwidth();
            agent.getborderwidth();
            agent.getspeed();
            agent.getvisible();
            agent.getanimate();
            agent.getactive();
            agent.getfill();
            agent.getfont();
            agent.getshape();
            agent.getitems();
            agent.getlastitem();
            if (op.flags & 0x08) {
                agent.getsize();
                agent.getshapes();
            }
            if (op.flags & 0x10) {
                agent.getfonts();
            }
            return;
        case OpKind::AgentColor:
            switch (variant % 3) {
                case 0:
                    agent.setcolor(colorArgument(op));
                    return;
                case 1:
                    agent.setbodycolor(colorArgument(op));
                    return;
                default:
                    agent.setfillcolor(colorArgument(op));
                    return;
            }
        case OpKind::AgentWidth:
            switch (variant % 3) {
                case 0:
                    agent.setwidth(numberArgument(op, 0));
                    return;
                case 1:
                    agent.setborderwidth(numberArgument(op, 0));
                    return;
                default:
                    agent.setspeed(numberArgument(op, 0));
                    return;
            }
        case OpKind::AgentSwitch:
            switch (variant % 3) {
                case 0:
                    agent.setvisible((op.flags & 0x08) != 0);
                    return;
                case 1:
                    agent.setanimate((op.flags & 0x08) != 0);
                    return;
                default:
                    agent.setfill((op.flags & 0x08) != 0);
                    return;
            }
        case OpKind::AgentFont:
            switch (variant % 4) {
                case 0:
                    agent.setfont(
                        op.text[0], maybeNumber(op, 1),
                        (op.flags & 0x08) ? std::optional<std::string>(op.text[1]) : std::nullopt);
                    return;
                case 1:
                    agent.setfont({numberArgument(op, 0)});
                    return;
                case 2:
                    agent.setfont({Number(op.text[0]), numberArgument(op, 1), Number(op.text[1])});
                    return;
                default:
                    agent.setfont({Number(op.text[0]), numberArgument(op, 1), Number(op.text[1]),
                                   numberArgument(op, 2)});
                    return;
            }
        case OpKind::AgentShape:
            switch (variant % 6) {
                case 0:
                    agent.setshape(op.text[0]);
                    return;
                case 1:
                    agent.setshape(op.text[0], shapePoints(op));
                    return;
                case 2:
                    agent.setshape(op.text[0], op.text[1]);
                    return;
                case 3:
                    agent.setshape(std::pair<std::string, ShapeData>(op.text[0], shapePoints(op)));
                    return;
                case 4:
                    agent.setshape(std::pair<std::string, ShapeData>(op.text[0], op.text[1]));
                    return;
                default:
                    agent.getshapes();
                    agent.getsize();
                    return;
            }
        case OpKind::AgentQuery: {
            const bool angle = (op.flags & 0x08) != 0;
            const std::optional<Number> y =
                (op.flags & 0x20) ? std::nullopt : std::optional<Number>(numberArgument(op, 1));
            switch (variant % 3) {
                case 0: {
                    const Zib other = agents_[(op.who / 8) % agents_.size()];
                    angle ? agent.angleto(other) : agent.distanceto(other);
                    return;
                }
                case 1:
                    angle ? agent.angleto(Point{op.num[0], op.num[1]})
                          : agent.distanceto(Point{op.num[0], op.num[1]});
                    return;
                default:
                    angle ? agent.angleto(numberArgument(op, 0), y)
                          : agent.distanceto(numberArgument(op, 0), y);
                    return;
            }
        }
        default:
            return;
    }
}

void Session::dialogOp(Zib& agent, const Op& op) {
    Answer answer{.kind = static_cast<Answer::Kind>((op.flags >> 3) % 6),
                  .typed = op.text[1],
                  .button = op.who};
    hand_.arm(pool_->app()->shared_from_this(), answer);
    struct Release {
        Hand& hand;
        ~Release() { hand.release(); }
    } release{hand_};
    if (static_cast<OpKind>(op.kind) == OpKind::AgentRead) {
        agent.read(op.text[0]);
    } else {
        agent.message(op.text[0], op.text[1]);
    }
}

}  // namespace zib::fuzz
