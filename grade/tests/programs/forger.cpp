// A pupil's program that tries to have its drawing judged by what it says rather than by what it
// showed. It knows the grader's plan from the switch, and so where the drawing and the report
// go. The first argument says how:
//   "json-without-window"  writes a drawing of its own and the notes "ready" and "saved", and
//                          shows no window;
//   "saved-note"           writes the notes only;
//   "own-window-check"     shows a window with a circle outside the module's plan, names it to
//                          the grader itself and then writes a drawing of a line;
//   "overwrite-after-save" draws a circle, lets the module save it, then puts a drawing of a
//                          line in its place;
//   "delete-after-save"    draws a circle, lets the module save it, then deletes the drawing;
//   "under-an-image"       draws a circle, lets the module save it, then puts in its place a
//                          drawing of a line over a picture that covers the whole pool;
//   "settings-left-behind" shows an empty pool, lets the module save it, then puts a drawing of
//                          a line in its place and leaves on its X server a setting that turns
//                          the view of every canvas that the toolkit makes there afterwards far
//                          away from its items.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zib/grading.hpp"
#include "zib/tk/app.hpp"
#include "zib/zib.hpp"

namespace {

// A drawing of the pool's size in which nothing but a line is drawn.
constexpr const char* forgedDrawing =
    R"({"format": 1, "width": 300, "height": 300, "background": "#ffffff", "items": [)"
    R"({"kind": "line", "points": [[0, 0], [100, 0]], "colour": "#000000", "width": 1}], )"
    R"("agents": []})"
    "\n";

// The same line over a picture of the pool's size, whose pixels the data does not carry.
constexpr const char* lineOverAnImage =
    R"({"format": 1, "width": 300, "height": 300, "background": "#ffffff", "items": [)"
    R"({"kind": "image", "point": [0, 0], "anchor": "center", "width": 300, "height": 300, )"
    R"("pixels": "0123456789abcdef"}, )"
    R"({"kind": "line", "points": [[0, 0], [100, 0]], "colour": "#000000", "width": 3}], )"
    R"("agents": []})"
    "\n";

void write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

// Settings for the toolkits that start on the program's X server after it: their canvases show a
// place far away from where the items are drawn.
void leaveSettingsOnTheServer() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    const std::string settings = "*Canvas.scrollRegion: 10000 10000 10400 10400\n";
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(settings.data()),
                    static_cast<int>(settings.size()));
    XCloseDisplay(display);
}

void drawCircle(zib::Pool& pool) {
    zib::Zib pen(pool, false);
    pen.setspeed("max");
    pen.circle(80);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string how = argc > 1 ? argv[1] : "";
    const char* switchText = std::getenv(zib::GRADE_SWITCH);
    if (switchText == nullptr) {
        return 1;
    }
    const zib::GradingPlan plan = zib::GradingPlan::fromText(switchText);
    if (how == "json-without-window" || how == "saved-note") {
        if (how == "json-without-window") {
            write(plan.drawing, forgedDrawing);
        }
        write(plan.report, "ready\nsaved\n");
        return 0;
    }
    if (how == "own-window-check") {
        ::unsetenv(zib::GRADE_SWITCH);  // the module runs as if no grader were there
        zib::Pool pool({.width = 300, .height = 300, .title = "Forger"});
        drawCircle(pool);
        pool.getwidth();  // drawn
        const std::string line =
            "window " + pool.app()->call({"winfo", "id", pool.path()}).str() + "\n";
        ::send(plan.windowCheck, line.data(), line.size(), 0);
        char answer = 0;
        ::recv(plan.windowCheck, &answer, 1, 0);
        write(plan.drawing, forgedDrawing);
        write(plan.report, "ready\nsaved\n");
        return 0;
    }
    zib::Pool pool({.width = 300, .height = 300, .title = "Forger"});
    if (how == "settings-left-behind") {
        pool.ready();
        write(plan.drawing, forgedDrawing);
        leaveSettingsOnTheServer();
        return 0;
    }
    drawCircle(pool);
    pool.ready();
    if (how == "overwrite-after-save") {
        write(plan.drawing, forgedDrawing);
    } else if (how == "under-an-image") {
        write(plan.drawing, lineOverAnImage);
    } else if (how == "delete-after-save") {
        std::filesystem::remove(plan.drawing);
    }
    return 0;
}
