#pragma once

namespace blokwerk {

// Half of a whole number, rounded down also below zero, as the layout arithmetic wants it.
constexpr int halbAbgerundet(int wert) { return wert >= 0 ? wert / 2 : -((-wert + 1) / 2); }

}  // namespace blokwerk
