#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <utility>

#include "native_dialog.hpp"

namespace zib::testing {

namespace {

// The buttons a message box can have, by Tk's names and the system's control numbers.
constexpr std::pair<const char*, int> boxButtons[] = {
    {"ok", IDOK}, {"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}};

// The control that holds a message box's text.
constexpr int messageText = 0xFFFF;

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK matchBox(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    wchar_t className[16] = {};
    wchar_t title[256] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, title, 256);
    if (std::wstring(className) == L"#32770" && search.title == title && IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

std::string utf8(const std::wstring& text) {
    return reinterpret_cast<const char*>(std::filesystem::path(text).u8string().c_str());
}

}  // namespace

MessageBoxSeen answerMessageBox(const std::string& title, const std::string& button) {
    Search search{std::filesystem::path(reinterpret_cast<const char8_t*>(title.c_str())).wstring()};
    EnumThreadWindows(GetCurrentThreadId(), matchBox, reinterpret_cast<LPARAM>(&search));
    MessageBoxSeen seen;
    if (!search.found) {
        return seen;
    }
    seen.found = true;
    wchar_t text[1024] = {};
    GetDlgItemTextW(search.found, messageText, text, 1024);
    seen.text = utf8(text);
    HWND pressed = nullptr;
    for (const auto& [name, id] : boxButtons) {
        const HWND control = GetDlgItem(search.found, id);
        if (control && IsWindowVisible(control)) {
            seen.buttons.push_back(name);
            if (button == name) {
                pressed = control;
            }
        }
    }
    if (pressed) {
        // The button's own click: pressed and released, so the box ends as for a person.
        PostMessageW(pressed, BM_CLICK, 0, 0);
    }
    return seen;
}

}  // namespace zib::testing
