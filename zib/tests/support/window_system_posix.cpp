// Kept apart from the GoogleTest sources: Xlib's macros (None, Bool, Status) clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/select.h>

#include <chrono>
#include <stdexcept>

#include "tk_test_support.hpp"
#include "x_connection_posix.hpp"

namespace zib::testing {

namespace {

// Opens a connection of its own to the server named by the DISPLAY variable, apart from the one Tk
// holds. The caller closes it.
Display* openDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        throw std::runtime_error("cannot open the X display");
    }
    return display;
}

// The XSync does the flushing that sendWmProtocol leaves to its caller, and waits until the server
// has taken the message.
void sendDeleteWindow(Display* display, Window frame) {
    sendWmProtocol(display, frame, "WM_DELETE_WINDOW");
    XSync(display, False);
}

// A window of another client can vanish between two questions about it. Xlib's default handler
// would end the test process for the BadWindow that follows; while this lives, such errors
// only mean "gone".
class IgnoreXErrors {
  public:
    // The handler belongs to the whole process, not to one connection, so the earlier one is kept
    // and put back. Nested guards work because they end in reverse order.
    explicit IgnoreXErrors(Display* display)
        : display_(display),
          previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
    ~IgnoreXErrors() {
        XSync(display_, False);  // errors of the questions asked so far arrive before the swap
        XSetErrorHandler(previous_);
    }
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

  private:
    Display* display_;
    XErrorHandler previous_;
};

// Whether a viewable window `depth` levels below `window` covers the point (x, y) of `window`;
// asks to hear of every change on the way, so that a wait sees windows come and go.
bool descendantAt(Display* display, Window window, int x, int y, int depth) {
    // The selection comes before the question: a child that appears after XQueryTree has answered
    // then still causes an event. The other way round, a change between the two would go
    // unnoticed.
    XSelectInput(display, window, SubstructureNotifyMask);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return false;
    }
    bool found = false;
    // Siblings can overlap, so a child that covers the point but has nothing deep enough below it
    // does not end the search.
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes child;
        if (!XGetWindowAttributes(display, children[i], &child) || child.map_state != IsViewable) {
            continue;
        }
        // The child's place is that of its border's outer corner; its own points start inside.
        const int insideX = x - child.x - child.border_width;
        const int insideY = y - child.y - child.border_width;
        const int border = child.border_width;
        // The border counts as part of the child. With x 10, border 2 and width 50, the points 10
        // to 63 are covered: 10 gives insideX -2, 63 gives 51, and 64 gives 52, which is out.
        if (insideX >= -border && insideX < child.width + border && insideY >= -border &&
            insideY < child.height + border) {
            // Grandchildren are placed relative to the inside of the child, so the inside
            // coordinates are the right ones to pass down.
            found = depth == 1 || descendantAt(display, children[i], insideX, insideY, depth - 1);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

}  // namespace

// Goes through a short-lived connection, so the request arrives from outside Tk's own, as a window
// manager's would. Base 16 lets stoul accept the 0x in front of the id.
void sendCloseRequest(tk::App& app, const std::string& toplevel) {
    app.update();
    Window frame = std::stoul(app.call({"wm", "frame", toplevel}).str(), nullptr, 16);
    Display* display = openDisplay();
    sendDeleteWindow(display, frame);
    XCloseDisplay(display);
}

// The id Tk gives is that of the inner window. Its parent, which XQueryTree reports along with the
// children, is the wrapper that the window manager deals with.
std::uintptr_t systemWindow(tk::App& app, const std::string& toplevel) {
    app.update();  // the wrapper is made when the window is first shown
    const Window own = std::stoul(app.call({"winfo", "id", toplevel}).str(), nullptr, 16);
    Display* display = openDisplay();
    Window root = 0, wrapper = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, own, &root, &wrapper, &children, &count);
    if (children) {
        XFree(children);
    }
    XCloseDisplay(display);
    return wrapper;
}

// Asks Tk instead of the X server; the values describe the toplevel itself, without the window
// manager's title bar and borders.
Frame frameOf(tk::App& app, const std::string& toplevel) {
    app.update();
    const auto number = [&](const char* what) {
        return static_cast<int>(app.call({"winfo", what, toplevel}).toInt());
    };
    return {number("rootx"), number("rooty"), number("width"), number("height")};
}

// Selecting on the root window reports when top-level windows are mapped, moved, resized or
// destroyed. The XSync puts the selection in force before the constructor returns, so a window
// opened right afterwards is not missed.
WindowWatch::WindowWatch() : display_(openDisplay()) {
    Display* display = static_cast<Display*>(display_);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

WindowWatch::~WindowWatch() { XCloseDisplay(static_cast<Display*>(display_)); }

// Hands queued events to `check` one by one until it returns a window other than 0. Events that it
// turns down are used up, so a later wait cannot see them again. Here `check` runs only when an
// event arrives; a caller whose condition may hold already has to look for itself first.
WindowWatch::Mapped WindowWatch::waitFor(const std::function<Mapped(const void* event)>& check,
                                         int timeoutMs) {
    Display* display = static_cast<Display*>(display_);
    IgnoreXErrors vanishing(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // The queue is emptied before sleeping, because events that Xlib has already read no
        // longer make the connection readable. XPending also sends off requests still waiting in
        // the buffer. Even with a timeout of 0, events that are already there are looked at once.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (Mapped found = check(&event); found.window != 0) {
                return found;
            }
        }
        if (!waitForConnection(display, deadline)) {
            return {};
        }
    }
}

// Finds windows by the MapNotify events that have gathered since the watch was made, so the watch
// must exist before the window opens. The title has to match exactly.
WindowWatch::Mapped WindowWatch::waitForMap(const std::string& title, int timeoutMs) {
    Display* display = static_cast<Display*>(display_);
    return waitFor(
        [&](const void* raw) -> Mapped {
            const XEvent& event = *static_cast<const XEvent*>(raw);
            if (event.type != MapNotify) {
                return {};
            }
            char* name = nullptr;
            const bool matches =
                XFetchName(display, event.xmap.window, &name) && name && title == name;
            // The name is Xlib's memory and is freed on both paths, which is why the comparison is
            // made beforehand.
            if (name) {
                XFree(name);
            }
            if (!matches) {
                return {};
            }
            XWindowAttributes attributes;
            XGetWindowAttributes(display, event.xmap.window, &attributes);
            return {event.xmap.window, attributes.x, attributes.y, attributes.width,
                    attributes.height};
        },
        timeoutMs);
}

// Looks at the present state first: the event that brought the window there may have been used up
// by an earlier wait, and no other need follow.
WindowWatch::Mapped WindowWatch::waitForGeometry(std::uintptr_t window, int x, int y, int width,
                                                 int height, int timeoutMs) {
    Display* display = static_cast<Display*>(display_);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    if (attributes.x == x && attributes.y == y && attributes.width == width &&
        attributes.height == height) {
        return {window, attributes.x, attributes.y, attributes.width, attributes.height};
    }
    return waitFor(
        [&](const void* raw) -> Mapped {
            const XEvent& event = *static_cast<const XEvent*>(raw);
            // This only names a member of the event union; its fields are read after the type test
            // below has passed.
            const XConfigureEvent& configure = event.xconfigure;
            // One event must carry all four values. A window that is moved first and resized later
            // passes through events that are turned down here.
            if (event.type != ConfigureNotify || configure.window != window || configure.x != x ||
                configure.y != y || configure.width != width || configure.height != height) {
                return {};
            }
            return {window, x, y, width, height};
        },
        timeoutMs);
}

void WindowWatch::sendCloseRequest(std::uintptr_t window) {
    sendDeleteWindow(static_cast<Display*>(display_), window);
}

void WindowWatch::click(std::uintptr_t window, int x, int y) {
    Display* display = static_cast<Display*>(display_);
    int screenX = 0, screenY = 0;
    Window child = 0;
    // XTest places the pointer in root coordinates, so the point is translated from the window's
    // own.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &screenX, &screenY,
                          &child);
    // One request at a time, as a hand would: the pointer is over the target before it presses.
    XTestFakeMotionEvent(display, -1, screenX, screenY, CurrentTime);
    XSync(display, False);
    // Button events carry no place; they happen wherever the pointer now stands.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

bool WindowWatch::waitForDescendantAt(std::uintptr_t window, int x, int y, int depth, bool shown,
                                      int timeoutMs) {
    Display* display = static_cast<Display*>(display_);
    IgnoreXErrors vanishing(display);
    // This first look does two things: it answers at once if the state is already right, and it
    // selects the events on the windows along the way. Without that selection, changes inside
    // `window` would not wake the wait below.
    if (descendantAt(display, window, x, y, depth) == shown) {
        return true;
    }
    const Mapped found = waitFor(
        [&](const void*) -> Mapped {
            // Which event arrived does not matter; each one leads to a new look at the whole path.
            // The window in the result serves only as a mark for "found".
            return descendantAt(display, window, x, y, depth) == shown ? Mapped{window} : Mapped{};
        },
        timeoutMs);
    return found.window != 0;
}

// Returns the largest icon that the window offers, or an empty picture if it offers none.
Picture WindowWatch::icon(std::uintptr_t window) {
    Display* display = static_cast<Display*>(display_);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // One property as many icons, each its width and height followed by ARGB pixels, one to a
    // long whatever a long's size.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                           1L << 24, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data) {
        // A window without the property gives Success too, but no data.
        return {};
    }
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    Picture largest;
    // Steps from icon to icon. With a 16x16 and a 32x32 one, the first takes 2 + 256 = 258 values,
    // so the second starts at 258 and ends at 258 + 2 + 1024 = 1284, the count.
    for (unsigned long at = 0; at + 2 <= count;) {
        const auto width = static_cast<int>(values[at]), height = static_cast<int>(values[at + 1]);
        const unsigned long size = static_cast<unsigned long>(width) * height;
        // An entry that claims more pixels than are left ends the walk; what was found before it
        // stays.
        if (at + 2 + size > count) {
            break;
        }
        // Of two icons with the same area the first is kept.
        if (width * height > largest.width * largest.height) {
            largest = {width, height, {}};
            for (unsigned long i = 0; i < size; ++i) {
                const unsigned long argb = values[at + 2 + i];
                // The alpha in the top byte is dropped: 0xff204060 becomes 32, 64, 96.
                largest.pixels.push_back({static_cast<int>(argb >> 16 & 0xff),
                                          static_cast<int>(argb >> 8 & 0xff),
                                          static_cast<int>(argb & 0xff)});
            }
        }
        at += 2 + size;
    }
    XFree(data);
    return largest;
}

// With an empty event mask the server delivers the message to the client that created the window,
// so no one has to select for it. The message is only a request; what follows is up to that
// program.
void sendWmProtocol(Display* display, Window window, const char* protocol) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Format 32 means the data is read as longs: first the atom of the protocol, then a time.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

// True means only that the queue deserves another look: it is also returned when select runs out
// of time. The caller then checks its events once more, and the next call returns false.
bool waitForConnection(Display* display, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ConnectionNumber(display), &readable);
    // The microseconds must stay below a million, so 2,500,000 are split into 2 seconds and
    // 500,000.
    timeval limit{static_cast<time_t>(left.count() / 1000000),
                  static_cast<suseconds_t>(left.count() % 1000000)};
    select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &limit);
    return true;
}

}  // namespace zib::testing
