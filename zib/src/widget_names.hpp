#pragma once

#include <string>

namespace zib::detail {

// A new child widget path below `parent`, such as ".pool3" or ".canvas1.button7". Widget names
// are made only here, from fixed stems and a counter, never from user text.
inline std::string childWidgetName(const std::string& parent, const std::string& stem) {
    static unsigned long counter = 0;
    // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about text + std::string.
    std::string name = parent == "." ? "" : parent;
    name += ".";
    name += stem;
    name += std::to_string(++counter);
    return name;
}

}  // namespace zib::detail
