#pragma once

#include <map>
#include <string>

#include "zib/tk/app.hpp"

namespace zib::detail {

// The named toolkit font for these attributes, shared by every agent and text of the
// application: made on first use and kept while the application lives.
std::string sharedFont(tk::App& app, const std::string& family, int size, bool bold, bool italic);

// Every attribute that the toolkit actually gives the font, by option ("-family", "-size",
// "-weight", "-slant", ...): one question answers them all.
std::map<std::string, tk::Obj> actualFont(tk::App& app, const std::string& font);

// The family the toolkit uses for a font made without attributes, asked once per application.
std::string defaultFontFamily(tk::App& app);

}  // namespace zib::detail
