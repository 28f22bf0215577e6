#include "font_cache.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace zib::detail {

namespace {

// What one application has made so far. A fresh application (the main window was destroyed)
// starts with nothing: the names of the old one mean nothing to it.
struct AppFonts {
    std::weak_ptr<tk::App> app;
    std::map<std::tuple<std::string, int, bool, bool>, std::string> named;
    // What the toolkit actually gives each of them.
    std::map<std::string, std::map<std::string, tk::Obj>> actual;
    std::string defaultFamily;
};

AppFonts& fontsOf(tk::App& app) {
    static std::vector<AppFonts> applications;
    std::erase_if(applications, [](const AppFonts& fonts) { return fonts.app.expired(); });
    for (AppFonts& fonts : applications) {
        if (fonts.app.lock().get() == &app) {
            return fonts;
        }
    }
    applications.push_back({app.weak_from_this(), {}, {}, {}});
    return applications.back();
}

}  // namespace

std::string sharedFont(tk::App& app, const std::string& family, int size, bool bold, bool italic) {
    AppFonts& fonts = fontsOf(app);
    auto [entry, fresh] = fonts.named.try_emplace({family, size, bold, italic});
    if (fresh) {
        try {
            entry->second =
                app.call({"font", "create", "-family", family, "-size", size, "-weight",
                          bold ? "bold" : "normal", "-slant", italic ? "italic" : "roman"})
                    .str();
        } catch (...) {
            fonts.named.erase(entry);
            throw;
        }
    }
    return entry->second;
}

std::map<std::string, tk::Obj> actualFont(tk::App& app, const std::string& font) {
    std::map<std::string, tk::Obj> actual;
    const std::vector<tk::Obj> pairs = app.call({"font", "actual", font}).elements();
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        actual.emplace(pairs[i].str(), pairs[i + 1]);
    }
    return actual;
}

const std::map<std::string, tk::Obj>& actualSharedFont(tk::App& app, const std::string& font) {
    AppFonts& fonts = fontsOf(app);
    auto known = fonts.actual.find(font);
    if (known == fonts.actual.end()) {
        known = fonts.actual.emplace(font, actualFont(app, font)).first;
    }
    return known->second;
}

std::string defaultFontFamily(tk::App& app) {
    AppFonts& fonts = fontsOf(app);
    if (fonts.defaultFamily.empty()) {
        const std::string probe = app.call({"font", "create"}).str();
        fonts.defaultFamily = app.call({"font", "actual", probe, "-family"}).str();
        app.call({"font", "delete", probe});
    }
    return fonts.defaultFamily;
}

}  // namespace zib::detail
