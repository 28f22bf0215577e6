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

// The same for a font that sharedFont() made, asked once per font: such a font never changes,
// and one that nothing draws with would be built afresh by the toolkit for every question.
// The reference holds until the next call into this file.
const std::map<std::string, tk::Obj>& actualSharedFont(tk::App& app, const std::string& font);

// The family the toolkit uses for a font made without attributes, asked once per application.
std::string defaultFontFamily(tk::App& app);

}  // namespace zib::detail
