#pragma once

#include <string>
#include <vector>

#include "zib/tk/app.hpp"

namespace zib::fuzz {

// Every top-level window of the application, "." first, found by walking the widget tree.
std::vector<std::string> toplevelWindows(tk::App& app);

// The child of `parent` of the given Tk class, and with the given -text when one is named;
// empty when there is none.
std::string childOfClass(tk::App& app, const std::string& parent, const char* widgetClass,
                         const char* text = nullptr);

}  // namespace zib::fuzz
