#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture.hpp"
#include "zib/constants.hpp"
#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

// Helpers for tests that drive the real toolkit on a real (virtual) X server.
namespace zib::testing {

// The platform table: a pool reports the widget's size (the canvas and its highlight ring)
// minus 2 on Linux and minus 4 elsewhere; a window whose canvas must report a size is made
// larger by this much. A function, as the flag is set while the module loads.
inline int reportMargin() { return OS_LINUX ? 2 : 4; }

// The colour a person sees at a canvas point, read back from the window's pixels.
Pixel pixelAt(Pool& pool, int canvasX, int canvasY);
// The same for any canvas of an application, by its widget path.
Pixel pixelAt(tk::App& app, const std::string& canvas, int canvasX, int canvasY);

// The colours a person sees in the canvas box from (x0, y0) to (x1, y1), end points included,
// row by row, read back from the window's pixels at once.
std::vector<Pixel> pixelsIn(Pool& pool, int x0, int y0, int x1, int y1);

// What the pool's window shows of its canvas inside the highlight ring: the pool's width and
// height, read back from the window's pixels.
Picture shownPicture(Pool& pool);
// An image file (PNG, GIF, ...) read by Tk's own image readers.
Picture readPicture(tk::App& app, const std::string& file);

// Sends the window manager's close request to a top-level window through the system, as a
// window manager's close button does: WM_DELETE_WINDOW through the X server, WM_CLOSE to the
// window's frame on Windows.
void sendCloseRequest(tk::App& app, const std::string& toplevel);

// Where a top-level window's frame sits on the screen and how large it is: the outer edge a
// person sees, with the system's border and title bar on Windows (on X11 without a window
// manager, the window itself).
struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
};
Frame frameOf(tk::App& app, const std::string& toplevel);

// A top-level window of this program as the system knows it, the way WindowWatch reports
// another program's window: the one holding its title (on X11 the wrapper around Tk's own
// window, on Windows the frame).
std::uintptr_t systemWindow(tk::App& app, const std::string& toplevel);

// Watches the screen for a top-level window with the given title, from construction on, so
// that a window mapped by another process (a program under test) is not missed. On X11 a
// window is an X window; on Windows it is the window handle of the frame, whose place is the
// frame's and whose size is that of its inside (the client area, as on X11 without a window
// manager).
class WindowWatch {
  public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    struct Mapped {
        std::uintptr_t window = 0;  // 0: none appeared in time
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Block on the X connection (no polling) until a window with the title maps, or until
    // that window has the given place and size; an empty result after `timeoutMs`.
    Mapped waitForMap(const std::string& title, int timeoutMs);
    Mapped waitForGeometry(std::uintptr_t window, int x, int y, int width, int height,
                           int timeoutMs);
    // The window manager's close request, sent to any client's top-level window.
    void sendCloseRequest(std::uintptr_t window);
    // A click of the first mouse button at (x, y) inside any client's window, made by the X
    // server's test extension as a person's mouse would make it.
    void click(std::uintptr_t window, int x, int y);
    // Blocks until a shown window `depth` levels below `window` covers the point (x, y) of
    // `window` (`shown`), or none does (a push button in a pool's canvas is three levels below
    // its top-level window); false after `timeoutMs`. Only the point counts: a program may
    // make and remove windows elsewhere meanwhile (the module measures a button by making one).
    bool waitForDescendantAt(std::uintptr_t window, int x, int y, int depth, bool shown,
                             int timeoutMs);
    // The picture that any client's top-level window gives the system as its icon (the
    // largest of _NET_WM_ICON on X11, the big icon of WM_GETICON on Windows), transparent
    // pixels as their colour without the alpha; an empty picture when it gives none.
    Picture icon(std::uintptr_t window);

  private:
    // Hands every X event to `check` until it gives a window, or the time is up.
    Mapped waitFor(const std::function<Mapped(const void* event)>& check, int timeoutMs);
    void* display_;
};

// Runs `action` from the event loop as soon as it is idle (a Tk `after 0` timer).
tk::Command afterIdle(tk::App& app, std::function<void()> action);

// Runs `action` inside the `nth` toolkit `update` from now on, as a handler that the update
// runs would: for operations that run several updates, each of which lets handlers in. It
// watches the `update` command through a Tcl execution trace, the toolkit's own observer.
class AtUpdate {
  public:
    AtUpdate(tk::App* app, int nth, std::function<void()> action);
    ~AtUpdate();
    AtUpdate(const AtUpdate&) = delete;
    AtUpdate& operator=(const AtUpdate&) = delete;
    bool ran() const { return seen_ >= nth_; }

  private:
    std::shared_ptr<tk::App> app_;
    int nth_;
    int seen_ = 0;
    tk::Command watcher_;
    tk::Obj script_;
};

// Ends a test that waits for the toolkit (an event loop, a dialog) after `ms`: it records a
// failure and destroys every window, so no test can hang.
class Watchdog {
  public:
    Watchdog(tk::App& app, int ms);
    ~Watchdog();

  private:
    tk::App& app_;
    tk::Command command_;
    std::string timer_;
};

// A fresh temporary directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The bytes of a file; empty when it cannot be read.
std::string fileText(const std::string& file);

// Writes a solid-colour GIF of the given size through Tk's own image writer.
void writeGif(tk::App& app, const std::string& file, int width, int height,
              const std::string& color);

}  // namespace zib::testing
