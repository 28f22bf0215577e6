#pragma once

#include "zib/grading.hpp"

namespace zib {
class Pool;
namespace tk {
class App;
}
}  // namespace zib

// How the module runs under a grader's plan (zib/grading.hpp). The few places that behave
// differently ask here, and only grading_switch.cpp reads the switch.
namespace zib::detail::grading {

// The plan the switch holds, read once; null in a normal run.
GradingPlan* plan();

// Whether animations skip their pauses and the pool shows no steps, as with autoupdate off.
bool fastPace();

// Whether pending handlers are due a chance to run: at a fast pace, where steps end with no
// update, fifty times a second at most. The window is not redrawn then: redrawing a canvas
// that keeps growing would cost more than drawing it.
bool handlersDue();

// Pool::ready() of a pool with its own window: gives the plan's inputs, saves the drawing and
// closes the window. False in a normal run, where ready() runs the event loop as always.
bool takeOverReady(Pool& pool);

// A pool with a window of its own is made: under a plan it is saved, when nothing was saved
// yet, also if the program calls exit() while it stands.
void poolMade(Pool& pool) noexcept;

// Under a plan with a window check: tells the grader the pool's window, drawn to the last
// request, and waits until the grader has read its pixels. Called each time the drawing is
// saved (a program with two pools in turn saves twice): the grader keeps the last window.
void showWindowToGrader(Pool& pool);

// A pool's window is about to go: saves the drawing when nothing was saved yet.
void poolEnding(Pool& pool) noexcept;

// A modal dialog is about to open: its answer is given once it waits for one.
void answerComingDialog(tk::App& app);

}  // namespace zib::detail::grading
