/*
 * Looks up widgets by asking Tk itself through winfo, so the answers reflect the widget tree at
 * the moment of the call.
 */
#include "windows.hpp"

namespace zib::fuzz {

namespace {

void collect(tk::App& app, const std::string& widget, std::vector<std::string>& found) {
    // Tk names a top-level window as its own toplevel; a frame .f in the main window gives "."
    // instead.
    if (app.call({"winfo", "toplevel", widget}).str() == widget) {
        found.push_back(widget);
    }
    for (const tk::Obj& child : app.call({"winfo", "children", widget}).elements()) {
        collect(app, child.str(), found);
    }
}

}  // namespace

std::vector<std::string> toplevelWindows(tk::App& app) {
    std::vector<std::string> found;
    if (app.hasMainWindow()) {
        collect(app, ".", found);
    }
    return found;
}

std::string childOfClass(tk::App& app, const std::string& parent, const char* widgetClass,
                         const char* text) {
    for (const tk::Obj& child : app.call({"winfo", "children", parent}).elements()) {
        if (app.call({"winfo", "class", child}).str() != widgetClass) {
            continue;
        }
        // Asked only after the class matched, since not every widget class has a -text option.
        if (!text || app.call({child, "cget", "-text"}).str() == text) {
            return child.str();
        }
    }
    return {};
}

}  // namespace zib::fuzz
