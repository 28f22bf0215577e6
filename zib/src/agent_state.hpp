#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zib/agent.hpp"
#include "zib/color.hpp"
#include "zib/tk/app.hpp"

namespace zib {
class Pool;
}

namespace zib::detail {

// A push button the agent placed: the widget and the command its -command names.
struct ButtonWidget {
    std::string path;
    tk::Command command;
};

// What a Zib handle points to. The pool's registry holds it, so an agent outlives the handle
// that made it; `pool` is null once the agent has exited or its pool is gone.
struct AgentState {
    Pool* pool = nullptr;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;  // degrees in [0, 360)
    double way = 0.0;
    ColorValue color;
    ColorValue bodycolor;
    std::string shape = "arrow";
    int width = 2;
    int borderwidth = 2;
    bool visible = false;
    bool animate = true;
    std::optional<double> speed = 2.0;  // none: "max", no delays
    bool active = false;
    bool fill = false;
    ColorValue fillcolor;
    Font font;
    bool visiblestate = false;
    double anglestate = 0.0;  // the heading the registered shape points face
    std::string shapetype = "polygon";
    long long itemID = 0;  // the shape item on the canvas; 0 while hidden
    std::vector<long long> itemlist;
    std::vector<double> fillinglist;  // canvas coordinates of the running chain of lines
    std::vector<long long> tempitems;
    std::vector<long long> arclines;  // step lines of a running arc, not yet merged
    std::vector<double> arcpoints;    // canvas points of a running arc's unseen steps, likewise
    std::map<long long, ButtonWidget> buttons;  // by the canvas window item that shows each

    // The agents of a pool in the order they were made (the saved forms show their shapes
    // apart from the drawing).
    static const std::vector<CountedHandle<AgentState>>& registry(const Pool& pool);
};

// Destroys the push button that the deleted canvas item `item` showed, if it showed one.
void dropButton(AgentState& state, long long item);
// Deletes every item the agent drew, push buttons included, without an update; false when it
// had drawn nothing.
bool deleteDrawings(AgentState& state);

// The Tk photo image behind a registered image shape.
std::string shapeImage(const std::string& name);

// Animations count their steps in ints (a move one per 3 px, a turn one per 6 degrees): whether
// so many steps can be counted, false also for a count that is no finite number.
bool countableSteps(double steps);
// Refuse a length or an angle (in degrees) whose steps cannot be counted: ZibError
// "%s is no valid distance" or "%s is no valid angle".
void checkDistance(double distance);
void checkAngle(double degrees);

// Modulo whose result has the sign of the divisor, so that headings land in [0, 360).
double floorMod(double value, double divisor);

}  // namespace zib::detail
