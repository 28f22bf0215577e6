#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "programmordner.hpp"

namespace blokwerk {

std::filesystem::path programmordner() {
    // The system cuts a longer path to the buffer and says so only by filling it.
    for (std::wstring programm(MAX_PATH, L'\0');; programm.resize(programm.size() * 2)) {
        const DWORD laenge =
            ::GetModuleFileNameW(nullptr, programm.data(), static_cast<DWORD>(programm.size()));
        if (laenge == 0) {
            return {};
        }
        if (laenge < programm.size()) {
            programm.resize(laenge);
            return std::filesystem::path(programm).parent_path();
        }
    }
}

}  // namespace blokwerk
