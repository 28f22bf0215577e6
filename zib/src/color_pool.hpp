#pragma once

#include <memory>
#include <string>

#include "zib/tk/app.hpp"

namespace zib::detail {

// The pool that colours resolve through (Color::register_), kept aside so that a pool whose
// construction fails can hand it back: its own canvas is gone, and would make every colour
// invalid.
struct ColourPool {
    std::weak_ptr<tk::App> app;
    std::string canvas;
};

ColourPool colourPool();
void restoreColourPool(const ColourPool& pool);

}  // namespace zib::detail
