#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tk_test_support.hpp"
#include "zib/pool.hpp"

namespace zib::testing {

// One drawing of the saved-picture tests: how its pool is made, and what is drawn in it.
struct Drawing {
    std::string name;
    std::function<PoolOptions(tk::App& app, const TempDir& dir)> options;
    std::function<void(Pool& pool, const TempDir& dir)> draw;
};

// Test names and failures show the drawing by its name.
inline void PrintTo(const Drawing& drawing, std::ostream* out) { *out << drawing.name; }

// A filled figure, lines of three widths, circles, arcs and dots, texts, stamps, a background
// colour and image, a push button, a drawing larger than the window, and an empty pool.
const std::vector<Drawing>& drawings();

}  // namespace zib::testing
