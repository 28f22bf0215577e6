#pragma once

// Real input for a window of another process, and a look at its push buttons, through the X
// server: the test extension moves the pointer and presses the button as a person's mouse would.
namespace blokwerk::testing {

// A click of the first mouse button at (x, y) inside the window.
void klicken(unsigned long fenster, int x, int y);

// Waits on the X connection (no polling) until a push button shows in the window's canvas, or
// with `zeigt` false until none does; false when `ms` pass first.
bool warteAufKnopf(unsigned long fenster, bool zeigt, int ms);

}  // namespace blokwerk::testing
