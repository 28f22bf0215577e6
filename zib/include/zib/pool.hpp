#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zib/color.hpp"
#include "zib/detail/counted_handle.hpp"
#include "zib/pool_event.hpp"
#include "zib/tk/obj.hpp"

namespace zib {

class Zib;
namespace detail {
struct AgentState;
}
namespace tk {
class App;  // zib/tk/app.hpp, for a program that embeds a pool or calls the toolkit itself
}

/// What a pool is made with; every member may be left out, the others named in this order:
///
///     zib::Pool pool({.width = 600, .height = 400, .pos = "center"});
/// @ingroup pool
struct PoolOptions {
    /// Widget path of a parent widget of the caller's own, which then holds the canvas: the
    /// caller lays it out and runs the event loop, and title, pos and resizable have no effect.
    /// Absent: the pool makes its own window.
    std::optional<std::string> root = std::nullopt;
    /// Canvas width in pixels; absent or 0: the background image's width, else 400.
    std::optional<int> width = std::nullopt;
    /// Canvas height in pixels; absent or 0: the background image's height, else 300.
    std::optional<int> height = std::nullopt;
    /// The window's title.
    std::string title = "The Pool";
    /// The background colour; an invalid one is refused with ZibError "%s is no valid color".
    ColorValue bgcolor = "white";
    /// File of a background photo image, centred on the origin; a file Tk cannot read fails
    /// with TkError.
    std::optional<std::string> bgimage = std::nullopt;
    /// Where the window goes on the screen: "topleft", "top", "topright", "left", "center",
    /// "right", "bottomleft", "bottom", "bottomright", in any letter case; anything else is
    /// top left.
    std::string pos = "topleft";
    /// Whether a person may resize the window.
    bool resizable = true;
};

/// A window with a canvas whose origin lies in the middle, x pointing right, y pointing up, in
/// pixels; the origin stays in the middle when the window changes size. Agents (Zib) live in a
/// pool. Not copyable: Tk bindings refer to this object. Once the window is closed (by the
/// person, or by close()), every operation on the pool or its agents that needs the window fails
/// with WindowClosedError, a TkError; a program that does not catch it ends quietly with status 0.
///
///     zib::Pool pool({.title = "Spiral"});  zib::Zib turtle(pool);  pool.ready();
/// @ingroup pool
class Pool {
  public:
    /// The canvas size, (400, 300) pixels, when neither a size nor a background image gives one.
    static constexpr std::pair<int, int> DEFAULTSIZE{400, 300};
    // Seconds as a fraction (the wall clock on Linux). Waits do not measure on it but on a
    // steady clock, which setting the system clock cannot move.
    static double _timecounter();

    /// Makes the window (or, with `root`, the canvas in the caller's widget), placed and laid
    /// out when the constructor returns, with the origin in the middle. Colours resolve through
    /// the pool made last. Refuses an invalid `bgcolor` with ZibError "%s is no valid color";
    /// an unreadable `bgimage` fails with TkError.
    explicit Pool(PoolOptions options = {});
    /// Not copyable: Tk bindings refer to this very object.
    Pool(const Pool&) = delete;
    /// Not copyable: Tk bindings refer to this very object.
    Pool& operator=(const Pool&) = delete;
    /// Ends the pool's agents and destroys its window (or, embedded, its canvas).
    virtual ~Pool();

    /// The canvas's current width in pixels (the widget's less 2 on Linux, less 4 elsewhere).
    /// Runs Tk's update first, so pending handlers may run.
    int getwidth();
    /// The canvas's current height in pixels, measured like getwidth().
    int getheight();
    /// The background colour in the caller's form, or the canvas's own colour text once it was
    /// changed directly on the canvas.
    ColorValue getbgcolor();
    /// Sets the background colour; empty means "white". Refuses an invalid colour with ZibError
    /// "%s is no valid color" and keeps the old one.
    void setbgcolor(const ColorValue& color);
    /// The same with three components: `pool.setbgcolor(0, 0, 64)`; refused as
    /// "0, 0, 300 is no valid color".
    void setbgcolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setbgcolor(Color::_checked(r, g, b));
    }
    /// The background image's file name: "" for a pool made without one, nothing after it was
    /// removed.
    std::optional<std::string> getbgimage();
    /// Shows the photo image of the file centred on the origin, or with no value removes the
    /// image; the canvas keeps its size. A file Tk cannot read fails with TkError and changes
    /// nothing.
    void setbgimage(const std::optional<std::string>& filename);
    /// The window's title; nothing for a pool embedded in the caller's widget.
    std::optional<std::string> gettitle();
    /// Sets the window's title; does nothing for an embedded pool.
    void settitle(const std::string& title);
    /// Shows the picture of an image file (PNG, GIF, PPM) as the window's icon, where the
    /// system shows one: the title bar, the task bar, the window switcher. Without a call the
    /// window keeps the toolkit's own icon; an embedded pool leaves its caller's window alone.
    /// A name holding a NUL character is refused with std::invalid_argument, a file Tk cannot
    /// read (or the empty name, which names none) fails with TkError; the icon stays as it was
    /// then.
    ///
    ///     pool.seticon("turtle.png");
    void seticon(const std::string& filename);
    /// The pool's agents in the order they were made; a copy, changing it changes nothing.
    std::vector<Zib> getzibs() const;
    /// Whether an agent of the pool is in the middle of an animated move or turn.
    bool getaction() const { return action_; }
    /// The screen's resolution in dots per inch, a whole number (96 on a common screen).
    int getresolution();
    /// The canvas's cursor name, "" for the standard cursor.
    std::string getcursor();
    /// Sets the canvas's cursor to a Tk cursor name such as "hand1"; "" restores the standard
    /// one. A name Tk does not know is ignored.
    void setcursor(const std::string& name);

    /// Whether the pool's agents show every step of their work (default true). Switched off,
    /// they draw big figures fast: every operation leaves the same items, positions, headings,
    /// `way`, `lastitem` and item lists as with it on, but shows none of the steps between, does
    /// not pause (speed and animation still decide the steps and the way walked), and neither
    /// redraws the window nor runs pending handlers after a step or an item. The window shows
    /// the drawing at the next update(), at ready() (whose event loop runs as always), while a
    /// dialog waits (its own event loop redraws and runs timers, as always), and in a saved
    /// picture. wait() still waits, getwidth() and getheight() still run Tk's update. Switched
    /// on again, the pool first brings its window up to date as update() does, and its agents
    /// show every step again. A grader's fast pace (zib/grading.hpp) holds it off for every
    /// pool, whatever the program sets; the getter reports the program's own setting.
    ///
    ///     pool.setautoupdate(false);
    ///     tree(pen, 10);           // thousands of lines, none shown yet
    ///     pool.update();           // the whole tree at once
    bool getautoupdate() const { return autoupdate_; }
    /// @copydoc getautoupdate()
    void setautoupdate(bool autoupdate);
    /// Brings the window up to date with everything drawn so far (the agents' shapes on top)
    /// and runs the pending handlers once, as one step of an animation does. What a program
    /// calls after drawing with setautoupdate(false), where and as often as it wants the window
    /// to show what is drawn.
    void update();

    /// Runs the event loop until the window is closed; does nothing for an embedded pool. What
    /// the program does after it returns on a closed window fails with WindowClosedError.
    void ready();
    /// Closes the window with everything on it; does nothing for an embedded pool. A pool whose
    /// window is already closed fails with WindowClosedError, like every other operation.
    void close();

    /// Writes what the pool shows now to the file `path`, in the form its extension names
    /// (upper or lower case):
    ///
    /// - `.svg`: a vector picture made from the canvas items (background, lines, figures,
    ///   circles, dots, texts, images, stamps, the shown agents, push buttons as a rectangle
    ///   with their label); the same drawing gives the same bytes;
    /// - `.png`: the canvas pixels exactly as the window shows them, push buttons included;
    /// - `.eps` or `.ps`: the toolkit canvas's own colour PostScript, its bounding box the
    ///   canvas size;
    /// - `.json`: the drawing as data, for programs that check drawings: a JSON object with
    ///   `"format": 1`, the pool's `"width"`, `"height"` and `"background"` ("#rrggbb"),
    ///   `"items"` in stacking order and the shown `"agents"` apart. Points are pool
    ///   coordinates (origin in the middle, y up), numbers have two decimals at most, colours
    ///   are "#rrggbb" ("" for none). Each item has a `"kind"`: "line" (`"points"`,
    ///   `"colour"`, `"width"`), "polygon" (`"points"`, `"outline"`, `"fill"`, `"width"`),
    ///   "circle" (`"centre"`, `"radius"`, `"outline"`, `"fill"`, `"width"`), "dot" (a disc
    ///   in one colour: `"centre"`, `"diameter"`, `"colour"`; the diameter is the width given
    ///   to Zib::dot(), the disc shown one pixel wider), "text" (`"point"`, `"anchor"`,
    ///   `"text"`, `"font"` with `"family"`, `"size"`, `"style"`, `"colour"`, and `"wrap"`, the
    ///   width in pixels its lines are broken at, where they are), "image"
    ///   (`"point"`, `"anchor"`, `"width"`, `"height"`, and `"pixels"`, a checksum of its
    ///   pixels), "button" (`"point"`, `"anchor"`, `"text"`, `"font"`, `"colour"`,
    ///   `"background"`); items made through canvas() may also be "oval" (`"radii"`),
    ///   "rectangle" (`"corners"`: the lower left and the upper right one), "arc" and
    ///   "window". An agent has `"shape"`, `"position"`,
    ///   `"heading"` and either `"points"`, `"outline"`, `"fill"`, `"width"` or an image's
    ///   `"width"`, `"height"`, `"pixels"`. The same drawing gives the same bytes.
    ///
    /// Only the visible area (the pool's width and height, the origin in the middle) is saved;
    /// hidden agents are not in the picture. The file appears whole or not at all: a failed save
    /// leaves an earlier file of that name as it was. `save` runs no event handler, so it may
    /// be called before ready() and from a handler alike. The path is only ever a file name.
    ///
    /// \throws ZibError for an empty name or one holding a NUL character, for an unknown or
    ///         missing extension (the message names the accepted ones), for a PNG of a pool that
    ///         is not wholly on the screen, and for a file that cannot be written (the message
    ///         names the file and the system's reason).
    /// @ingroup pool
    void save(const std::string& path);

    /// Runs a canvas subcommand on this pool, each element one word, and gives Tk's result:
    ///
    ///     pool.canvas({"create", "line", 0, 0, 10, 10, "-fill", "red"});
    ///
    /// Canvas coordinates have their origin in the top-left corner, y pointing down. What would
    /// make the canvas store a script (`bind`, `-xscrollcommand`, `-yscrollcommand`) is refused
    /// with ZibError "canvas() stores no scripts, so it takes no bind; handle events with
    /// listen()" (and likewise for the two options): events come through listen(). Agents stay
    /// above what is made or restacked here; items made on the canvas past this function (a
    /// command of one's own naming the canvas) are not seen by their raising. Tk's refusals
    /// arrive as TkError.
    tk::Obj canvas(std::initializer_list<tk::Word> subcommand);
    /// @copydoc canvas(std::initializer_list<tk::Word>)
    tk::Obj canvas(std::span<const tk::Word> subcommand);
    /// The canvas's Tk widget path.
    const std::string& path() const { return path_; }
    /// The toolkit application the pool lives in, which lives at least as long as the pool; its
    /// operations are declared in `zib/tk/app.hpp`, which a program that uses them includes
    /// itself: `pool.app()->call({"winfo", "exists", pool.path()})`. A program that keeps the
    /// application beyond the pool takes a `std::shared_ptr` of its own with
    /// `pool.app()->shared_from_this()`.
    tk::App* app() const { return app_; }
    /// Whether the pool made its own window (false: embedded in the caller's widget).
    bool standalone() const { return standalone_; }

    // Used by the module's agents.
    double _dx() const { return dx_; }
    double _dy() const { return dy_; }
    void _setaction(bool flag);
    void _refresh();
    void _rearrange();
    // Whether each step is shown now: autoupdate on, and no grader's fast pace. When it is
    // not, agents make no intermediate items, and _refresh() and _showstep() show nothing.
    bool _showssteps() const;
    // What ends every step of an agent that does not raise shapes (a turn's step, a colour
    // change, a clear): Tk's update while steps are shown.
    void _showstep();
    void _setpos(std::string pos);

  private:
    friend class Zib;
    friend struct detail::AgentState;
    void build(const PoolOptions& options);
    void placeWindow(const PoolOptions& options);
    // Destroys what the pool made (its window or canvas, its background image) and releases
    // its agents.
    void takeDown() noexcept;
    void createCanvas();
    // The toolkit's calls and update for this pool: a failure because the pool's window is gone
    // arrives as WindowClosedError, any other as it is.
    tk::Obj call(std::initializer_list<tk::Word> words);
    tk::Obj call(std::span<const tk::Word> words);
    tk::Obj call(const tk::Word& head, std::initializer_list<tk::Word> rest);
    void updateToolkit();
    // Re-centres the origin as the "<Configure>" binding does. While steps are not shown,
    // _rearrange() leaves out what only catches up (the binding keeps the origin in the middle
    // as the size changes), and update() catches up when a re-centring was dropped.
    void recentre();
    // Inside a handler of a toolkit failure: throws WindowClosedError when the pool's window is
    // gone, else the failure itself.
    [[noreturn]] void rethrowToolkitFailure() const;
    // Throws WindowClosedError when the pool's window is gone: agents ask before they resolve a
    // colour, which would otherwise fail first and blame the colour.
    void requireWindow() const;
    // Runs Tk's update, and so any handler, which may destroy this very pool: true when the
    // pool is still there. After false nothing of it may be touched.
    bool survivesUpdate();
    // Stacking: agents' shapes lie above every other item, in registry order. Only what
    // passes through canvas() can disturb that, so the pool notes it there and repairs it at
    // the next refresh instead of raising every shape at every step.
    void noteStacking(std::span<const tk::Word> subcommand, const tk::Obj& result);
    void restack();
    void placeCreatedItems();

    struct ToolkitState;  // the application, the commands the pool registered, its pending timers
    detail::CountedHandle<ToolkitState> toolkit_;  // the one handle: it ends with the pool
    tk::App* app_ = nullptr;                       // the application toolkit_ holds
    std::string root_;
    bool standalone_ = false;
    std::string path_;
    tk::Obj pathWord_;
    std::pair<std::optional<int>, std::optional<int>> initialsize_;
    std::vector<detail::CountedHandle<detail::AgentState>> zibs_;
    bool action_ = false;
    bool autoupdate_ = true;
    int unseen_ = 0;           // work of the module's own that shows no steps (making an agent)
    bool recentreDue_ = true;  // the origin may lag behind the size: never re-centred, or the
                               // last "<Configure>" came while an agent was active
    double dx_ = 0;
    double dy_ = 0;
    ColorValue bgcolor_;
    std::string shownImage_;   // the Tk photo image that item 1 shows
    bool hasBgimage_ = false;  // false once the image was removed: item 1 then shows a blank
    std::vector<std::string> fontID_;      // each named font the pool's agents use, once
    std::vector<long long> createdItems_;  // made since the last refresh, in creation order
    bool stackingUnknown_ = false;         // raised, lowered or otherwise restacked since then
    // Whether the pool still exists, for code that runs handlers (which may end it): a copy
    // of `alive` taken before reads false once the pool is gone.
    struct Lifetime {
        detail::CountedHandle<bool> alive = detail::CountedHandle<bool>::make(true);
        Lifetime() = default;
        Lifetime(const Lifetime&) = delete;
        Lifetime& operator=(const Lifetime&) = delete;
        ~Lifetime() { *alive = false; }
    };
    Lifetime lifetime_;

    // Events and timers
  public:
    /// Hands `func` every event of a Tk event sequence ("<Right>", "<Button-1>", "<Motion>",
    /// "<MouseWheel>"), the window's close request ("<Close>") or one timer that fires once
    /// after that many milliseconds ("<Timer-500>", "<Control-Timer-100>"; "<Timer>" is 0 ms).
    /// With `add` the handler joins those of the sequence instead of replacing them. Without
    /// `func` the sequence is unbound, or the modifier's timers are cancelled ("<Timer>": all of
    /// them); "<Close>" without `func` makes the close button do nothing.
    ///
    ///     pool.listen("<Up>", [&](const zib::PoolEvent&) { turtle.move(10); });
    ///
    /// A timer form that does not read is refused with ZibError "%s is not a valid
    /// event-sequence", showing "<Timer>" as "<Timer-0>"; a sequence Tk rejects fails with
    /// TkError. An event of a kind other than keys, buttons, motion and the wheel fails, when it
    /// arrives, with ZibError "Event-type cannot be handled by listen()" on the error output,
    /// and the handler is not called. That line, like the one for any handler that fails, names
    /// the sequence and the kind of event that arrived:
    /// `zib: error in event handler for "<Enter>" (Enter event): ...`; "<Enter>" is the pointer
    /// coming in, the Enter key is "<Return>". A sequence without angle brackets is typed text
    /// to Tk: bound to a handler, a key's name such as "Up" runs it when U and then p are
    /// typed, and listen() says so once on standard error:
    /// `zib: "Up" binds typing U then p; the Up arrow key is "<Up>"`.
    /// @ingroup events
    void listen(const std::string& seq, PoolHandler func = {}, bool add = false);
    void _eventhandler(const TkEventFields& e, const PoolHandler& func);

  private:
    struct Listeners;  // the commands that Tk's bindings, timers and close protocol name
    Listeners& listeners();
    void listenClose(PoolHandler func);
    void listenTimer(const std::string& seq, PoolHandler func);
    // Binds `func` to each of `seqs`, what Tk is given for the sequence `seq` the caller named.
    void bindOnCanvas(const std::string& seq, const std::vector<std::string>& seqs,
                      PoolHandler func, bool add);
    // The handle fixes how the listeners end where their type is complete, so only the
    // sources that listen need to know it; the pool holds the one handle.
    detail::CountedHandle<Listeners> listeners_;
};

}  // namespace zib
