#pragma once

#include <optional>
#include <string_view>

// Numbers from outside the grader (its command line, a drawing) read with their range checked
// before anything converts them: what lies outside the range, and what is no number at all
// (empty, "nan", "inf", trailing letters), gives nothing.
namespace zib::grade {

// The number `text` spells in full, in decimal, if it lies within [low, high].
std::optional<double> numberIn(std::string_view text, double low, double high);

// The whole number `text` spells in full, in decimal, if it lies within [low, high].
std::optional<int> wholeNumberIn(std::string_view text, int low, int high);

// `value` as a whole number if it is one and lies within [low, high].
std::optional<long long> wholeValueIn(double value, long long low, long long high);

}  // namespace zib::grade
