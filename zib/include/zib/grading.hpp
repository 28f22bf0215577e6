#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zib {

/// The one switch by which a grader of drawings (the program `zib-grade`) changes how a
/// learner's unchanged program runs: the environment variable named by GRADE_SWITCH, holding a
/// GradingPlan as text. A program started without it runs exactly as always; the module reads
/// it once, the first time it needs to know.
///
/// Under a plan the program runs as fast as the machine allows: every pool draws as with
/// Pool::setautoupdate(false) (whatever the program sets), so that moves and turns add up the
/// same steps and leave the same drawing item for item, but make no step lines, never pause and
/// never redraw the window on the way; pending handlers (timers, input) still get to run, fifty
/// times a second at most, without a redraw. wait() returns at once. A picture the program
/// saves itself shows its whole drawing. Pool::update() brings the window up to date as it
/// always does. A question or a text input takes the plan's next answer, a notice is closed
/// with OK, each through the dialog's own entry and buttons. When the
/// program calls ready(), the plan's inputs are given in order, each followed by letting the
/// program handle it; then the pool is saved and its window closed, so that ready() returns as it
/// does when a person closes the window. An input that fails (a key the display does not know)
/// is noted in the report, and the others are still given before the save. A program that
/// never calls ready() is saved when its pool's window goes, or as it stands when it calls
/// exit(). With a window check in the plan the grader sees the window before it closes
/// (GradingPlan::windowCheck).
///
/// The plan names every file the module writes under it; nothing in it is ever run.
/// @ingroup pool
inline constexpr const char* GRADE_SWITCH = "ZIB_GRADE";

/// What a grader asks of a program it runs: where to save, what to type and click, how to
/// answer dialogs. Its text form, one line each, the first line "zib-grade 1":
///
///     zib-grade 1
///     drawing /tmp/grade/house.json
///     picture /tmp/grade/house.png
///     report /tmp/grade/report.txt
///     pace fast
///     window-check 3
///     key Up
///     click -20 35.5 1
///     answer yes
///
/// @ingroup pool
struct GradingPlan {
    /// One scripted input, given after ready().
    struct Input {
        /// A key press (and release) or a click (press and release of a mouse button).
        enum class Kind {
            key,   ///< a key press and release
            click  ///< a press and release of a mouse button
        };
        /// Which of the two.
        Kind kind = Kind::key;
        /// The key's Tk key symbol: letters, digits and underscores, such as "Up", "space", "a".
        std::string key;
        /// Where a click goes, in pool coordinates: x.
        double x = 0;
        /// Where a click goes, in pool coordinates: y.
        double y = 0;
        /// The mouse button of a click, 1 to 5.
        int button = 1;
        /// How far from the origin a click may go, in pixels along either axis.
        static constexpr double farthest = 1e6;
    };

    /// The file the drawing is saved to, as data (a name ending in ".json").
    std::string drawing;
    /// The file the window's pixels are saved to (a name ending in ".png"); empty for none.
    std::string picture;
    /// A file in which the module notes, one line each, what happened: "ready" when the
    /// program reached ready(), "saved" once the drawing was saved, "unanswered TITLE" for a
    /// dialog no answer was left for (answered No, Cancel or OK), "failed TEXT" for an input or
    /// a save that failed. Empty for none.
    std::string report;
    /// A descriptor the program inherits from its grader, a connected stream socket; -1 for
    /// none. Once the drawing is saved and noted, the module writes one line on it, "window ID"
    /// with ID the X window of the pool's canvas as the toolkit names it ("0x1a00004"), after
    /// the X server has drawn everything the program asked of it. Then it waits, the window still
    /// showing the drawing and no handler running, until the grader answers a line or closes the
    /// socket: meanwhile the grader reads the window's pixels on a connection of its own. Each save
    /// does so (a program whose pools call ready() in turn saves each). The
    /// program goes on as it would have, without the check when the socket takes no line. A
    /// number from 0 to 65535.
    int windowCheck = -1;
    /// False: animations keep the program's own pace (to compare with a run as fast as
    /// possible).
    bool fast = true;
    /// The inputs given after ready(), in order.
    std::vector<Input> inputs;
    /// The answers to dialogs, in the order the dialogs open: "yes" or "no" for a message box
    /// (OK or Cancel where the box has those), any text for a text input, entered and accepted.
    std::vector<std::string> answers;

    /// The plan as the switch holds it. Refuses, with ZibError, a value that would not read
    /// back the same: a line end (LF or CR) in any text, a key that is no key symbol, a click
    /// button outside 1 to 5, a coordinate that is no finite number or lies farther than
    /// Input::farthest from the origin, a window check outside 0 to 65535, a drawing file whose
    /// name does not end in ".json".
    std::string text() const;
    /// Reads a plan from its text form; ZibError "The grading plan cannot be read: ..." names
    /// what is wrong. Whatever it reads, text() writes again: it refuses what text() refuses (a
    /// CR in a text, a button that is no whole number from 1 to 5, a click too far away).
    static GradingPlan fromText(std::string_view text);
};

}  // namespace zib
