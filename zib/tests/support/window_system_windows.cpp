/*
 * Finds, measures, closes and clicks windows through the Windows API, and waits for them to reach
 * a wanted state. The waits share one scheme: a check looks at the present state of the windows,
 * and between two looks the thread sleeps until a message arrives or a short time has passed. The
 * messages come from an event hook that the watch holds in display_ for its whole life; its
 * callback does nothing, as waking the thread is enough. Hook events reach the thread that set the
 * hook, so a watch should be made, used and destroyed on one thread.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "tk_test_support.hpp"

namespace zib::testing {

namespace {

HWND handle(std::uintptr_t window) { return reinterpret_cast<HWND>(window); }

// What a watch reports of a top-level window: the frame's place on the screen and the size of
// what the program draws inside it.
WindowWatch::Mapped describe(HWND window) {
    RECT frame{}, inside{};
    GetWindowRect(window, &frame);
    // The client rectangle starts at (0, 0) in its own coordinates, so it gives a size but no
    // place.
    GetClientRect(window, &inside);
    return {reinterpret_cast<std::uintptr_t>(window), frame.left, frame.top,
            inside.right - inside.left, inside.bottom - inside.top};
}

// Whether a visible window `depth` levels below `window` covers `point` (on the screen).
bool descendantAt(HWND window, POINT point, int depth) {
    // Goes through the direct children from the top of the stacking order down, and on to the next
    // sibling when one covers the point but has nothing deep enough inside.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        // GetWindowRect answers in screen coordinates at every level, so the same point serves all
        // the way down. The right and bottom edges are outside: from 10 to 60 covers 10 to 59.
        if (IsWindowVisible(child) && GetWindowRect(child, &place) && PtInRect(&place, point) &&
            (depth == 1 || descendantAt(child, point, depth - 1))) {
            return true;
        }
    }
    return false;
}

// Windows of other programs change without telling this one; the system's window events
// (shown, hidden, moved, destroyed) wake a wait instead. A bound on each wait covers an event
// that the system does not deliver.
void CALLBACK windowChanged(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

}  // namespace

// Posting only queues the message and returns; Tk handles it when it next processes events.
void sendCloseRequest(tk::App& app, const std::string& toplevel) {
    app.update();
    const auto frame = static_cast<std::uintptr_t>(
        std::stoull(app.call({"wm", "frame", toplevel}).str(), nullptr, 16));
    PostMessageW(handle(frame), WM_CLOSE, 0, 0);
}

// Here the outer frame itself is the answer, the handle that the close request and frameOf work
// with too.
std::uintptr_t systemWindow(tk::App& app, const std::string& toplevel) {
    app.update();  // the frame is made when the window is first shown
    return static_cast<std::uintptr_t>(
        std::stoull(app.call({"wm", "frame", toplevel}).str(), nullptr, 16));
}

// Measures the whole frame, title bar and borders included. The right edge lies just outside, so
// 100 to 500 is a width of 400.
Frame frameOf(tk::App& app, const std::string& toplevel) {
    app.update();
    const auto frame = static_cast<std::uintptr_t>(
        std::stoull(app.call({"wm", "frame", toplevel}).str(), nullptr, 16));
    RECT outer{};
    GetWindowRect(handle(frame), &outer);
    return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

// The null module and the two zeros ask for events of all processes and threads. Out of context,
// the callback runs in this process and is delivered through the thread's message loop, so no
// library has to be loaded into other programs.
WindowWatch::WindowWatch()
    : display_(SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                               windowChanged, 0, 0, WINEVENT_OUTOFCONTEXT)) {}

WindowWatch::~WindowWatch() {
    // Without a hook the waits still work, as waitFor looks again at least every 50 milliseconds
    // or so.
    if (display_) {
        UnhookWinEvent(static_cast<HWINEVENTHOOK>(display_));
    }
}

WindowWatch::Mapped WindowWatch::waitFor(const std::function<Mapped(const void* event)>& check,
                                         int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // The check runs before the first sleep, so a state that already holds is found even with
        // a timeout of 0. There is no event to pass on; checks have to ask the system themselves.
        if (Mapped found = check(nullptr); found.window != 0) {
            return found;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return {};
        }
        // Sleeps 50 milliseconds at most, less near the end: with 120 left and no messages, about
        // 50, 50 and 20.
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  static_cast<DWORD>(std::min<long long>(left, 50)), QS_ALLINPUT);
        MSG message;
        // The queue has to be emptied, since dispatching is what delivers the hook's events;
        // messages for this thread's own windows are handled along the way.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
}

WindowWatch::Mapped WindowWatch::waitForMap(const std::string& title, int timeoutMs) {
    // The path serves only to turn the narrow string into the wide one that FindWindowW takes.
    const std::wstring wanted = std::filesystem::path(title).wstring();
    return waitFor(
        [&](const void*) -> Mapped {
            // A window that was open before the wait began counts as well. One that exists but is
            // still hidden does not.
            const HWND window = FindWindowW(nullptr, wanted.c_str());
            return window && IsWindowVisible(window) ? describe(window) : Mapped{};
        },
        timeoutMs);
}

// Needs no first look of its own, because waitFor checks before it sleeps. The place is compared
// with the outer frame, the size with the inside, as describe reports them.
WindowWatch::Mapped WindowWatch::waitForGeometry(std::uintptr_t window, int x, int y, int width,
                                                 int height, int timeoutMs) {
    return waitFor(
        [&](const void*) -> Mapped {
            const Mapped now = describe(handle(window));
            return now.x == x && now.y == y && now.width == width && now.height == height
                       ? now
                       : Mapped{};
        },
        timeoutMs);
}

void WindowWatch::sendCloseRequest(std::uintptr_t window) {
    PostMessageW(handle(window), WM_CLOSE, 0, 0);
}

void WindowWatch::click(std::uintptr_t window, int x, int y) {
    POINT target{x, y};
    ClientToScreen(handle(window), &target);
    // The system's input takes the pointer's place in 0..65535 across the primary screen.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    INPUT steps[3]{};
    for (INPUT& step : steps) {
        step.type = INPUT_MOUSE;
        // Dividing by the width less one puts the last pixel exactly on 65535. On a screen 1920
        // wide, 0 stays 0, 960 becomes 32785 after rounding, and 1919 becomes 65535.
        step.mi.dx = MulDiv(target.x, 65535, screenWidth - 1);
        step.mi.dy = MulDiv(target.y, 65535, screenHeight - 1);
    }
    steps[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    steps[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    steps[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    // One step at a time, as a hand would: the pointer is over the target before it presses.
    for (INPUT& step : steps) {
        SendInput(1, &step, sizeof step);
    }
}

bool WindowWatch::waitForDescendantAt(std::uintptr_t window, int x, int y, int depth, bool shown,
                                      int timeoutMs) {
    POINT point{x, y};
    // The point is turned into a screen position once, before the wait, so the window has to stay
    // where it is until the wait ends.
    ClientToScreen(handle(window), &point);
    const Mapped found = waitFor(
        [&](const void*) -> Mapped {
            // The window returned is only a mark for "found"; the caller gets a plain yes or no.
            return descendantAt(handle(window), point, depth) == shown ? Mapped{window} : Mapped{};
        },
        timeoutMs);
    return found.window != 0;
}

Picture WindowWatch::icon(std::uintptr_t window) {
    const auto icon =
        reinterpret_cast<HICON>(SendMessageW(handle(window), WM_GETICON, ICON_BIG, 0));
    ICONINFO parts{};
    // GetIconInfo makes copies of the icon's two bitmaps, which have to be deleted here. The icon
    // itself still belongs to the window and is left alone.
    if (!icon || !GetIconInfo(icon, &parts)) {
        return {};
    }
    BITMAP colours{};
    GetObjectW(parts.hbmColor, sizeof colours, &colours);
    BITMAPINFO layout{};
    layout.bmiHeader.biSize = sizeof layout.bmiHeader;
    layout.bmiHeader.biWidth = colours.bmWidth;
    layout.bmiHeader.biHeight = -colours.bmHeight;  // rows from the top
    layout.bmiHeader.biPlanes = 1;
    layout.bmiHeader.biBitCount = 32;
    layout.bmiHeader.biCompression = BI_RGB;
    // One 32-bit value for each pixel, so the rows follow each other without padding.
    std::vector<DWORD> bgra(static_cast<std::size_t>(colours.bmWidth) * colours.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, parts.hbmColor, 0, static_cast<UINT>(colours.bmHeight),
                               bgra.data(), &layout, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    // Checked only after the context and both bitmaps are released, so a failure leaves nothing
    // behind.
    if (rows != colours.bmHeight) {
        return {};
    }
    Picture picture{colours.bmWidth, colours.bmHeight, {}};
    // The top byte is dropped: 0xff204060 gives 32, 64, 96.
    for (DWORD pixel : bgra) {
        picture.pixels.push_back({static_cast<int>(pixel >> 16 & 0xff),
                                  static_cast<int>(pixel >> 8 & 0xff),
                                  static_cast<int>(pixel & 0xff)});
    }
    return picture;
}

}  // namespace zib::testing
