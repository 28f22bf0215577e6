#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zib/color.hpp"
#include "zib/detail/counted_handle.hpp"
#include "zib/number.hpp"
#include "zib/pool_event.hpp"

namespace zib {

class Pool;
namespace detail {
struct AgentState;
struct AgentAccess;
}  // namespace detail

/// A point (x, y) in pool coordinates: pixels from the origin in the middle, y pointing up.
/// @ingroup moving
using Point = std::pair<double, double>;
/// A point of a shape as given: each member a number or text that reads as one; canvas pixels
/// from the agent's point when it faces east, y pointing down.
/// @ingroup shapes
using ShapePoint = std::pair<Number, Number>;
/// The points of a polygon shape, in order around it.
/// @ingroup shapes
using ShapePoints = std::vector<ShapePoint>;
/// What a shape is registered with: its points, or the file name of a photo image.
/// @ingroup shapes
using ShapeData = std::variant<ShapePoints, std::string>;

/// A font as the toolkit provides it, which may differ from the one asked for.
/// @ingroup text
struct Font {
    /// The font family, such as "DejaVu Sans".
    std::string family;
    /// Points when positive, pixels when negative, as Tk counts font sizes.
    int size = 0;
    /// "normal", "bold", "italic" or "bolditalic".
    std::string style;
    /// Equal when all three members are.
    bool operator==(const Font&) const = default;
};

/// A drawing agent in a pool. A Zib is a handle: copies refer to the same agent, and the agent
/// lives in its pool's registry until exit() or the pool's end, whatever happens to handles.
/// Derived classes are ordinary subclasses. Every operation on an exited agent throws ZibError
/// "This Zib has exited and no longer lives in a Pool.".
///
/// An agent has a position (pixels, pool coordinates), a heading (degrees, 0 east, counter-
/// clockwise), a shape, and colours, widths and a font for what it draws. With animation on,
/// moves and turns run in steps and let pending event handlers run after each step; a move or
/// turn asked for while the agent's own animation runs (from such a handler) is ignored.
///
///     zib::Zib turtle(pool);  turtle.move(100);  turtle.turn(90);  turtle.circle(30);
/// @ingroup pool
class Zib {
  public:
    /// Degrees to radians: pi / 180.
    /// @ingroup moving
    static constexpr double PI180 = 0.017453292519943295;
    /// The four built-in shapes, which cannot be overwritten: "arrow", "cross", "turtle",
    /// "zib".
    /// @ingroup shapes
    static const std::vector<std::string> DEFAULTSHAPES;

    /// An agent at the origin facing east, shaped "arrow", drawing black lines 2 px wide at
    /// speed 2, shown unless `visible` is false. A shown agent appears with one update of the
    /// window (pending handlers may run then); a hidden one updates nothing unless the pool's
    /// origin is to be brought up to date.
    /// @ingroup pool
    explicit Zib(Pool& pool, bool visible = true);
    /// The same for a pool given by pointer; a null pool is refused with ZibError "Zib cannot
    /// live outside a Pool.".
    /// @ingroup pool
    explicit Zib(Pool* pool, bool visible = true);
    /// Ends the handle only: the agent lives on in its pool until exit().
    virtual ~Zib() = default;

    /// x of the position in pixels.
    /// @ingroup moving
    double getx() const;
    /// y of the position in pixels.
    /// @ingroup moving
    double gety() const;
    /// The position (x, y) in pixels.
    /// @ingroup moving
    Point getpos() const;
    /// The heading in degrees, in [0, 360): 0 is east, 90 north.
    /// @ingroup moving
    double getangle() const;
    /// Jumps to (x, current y) without drawing and without turning; refused like jumpto().
    /// @ingroup moving
    void setx(double x);
    /// Jumps to (current x, y) without drawing and without turning; refused like jumpto().
    /// @ingroup moving
    void sety(double y);
    /// Jumps to `pos` without drawing and without turning; refused like jumpto().
    /// @ingroup moving
    void setpos(Point pos);
    /// Turns to the heading `angle` (degrees) the shorter way, like turnto().
    /// @ingroup moving
    void setangle(double angle);
    /// The length in pixels walked by animated moves since the last reset.
    /// @ingroup moving
    double getway() const;
    /// Resets the walked length: only 0 is taken (anything below 0.0001 counts as 0); any other
    /// value is refused with ZibError "Zib's way can only be reset to 0.".
    /// @ingroup moving
    void setway(double way);

    /// The colour of lines, dots, text and a polygon shape's outline, as given; "" is none.
    /// @ingroup drawing
    ColorValue getcolor() const;
    /// Sets the colour of lines, dots, text and the shape's outline; empty means none. Refuses
    /// an invalid colour with ZibError "%s is no valid color" and keeps the old one.
    /// @ingroup drawing
    void setcolor(const ColorValue& color = {});
    /// The same with three components: `setcolor(255, 0, 0)`.
    /// @ingroup drawing
    void setcolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setcolor(Color::_checked(r, g, b));
    }
    /// The fill colour of a polygon shape (and of push buttons), as given; "" is transparent.
    /// @ingroup drawing
    ColorValue getbodycolor() const;
    /// Sets the fill colour of a polygon shape and the background of push buttons; refused
    /// like setcolor().
    /// @ingroup drawing
    void setbodycolor(const ColorValue& color = {});
    /// The same with three components.
    /// @ingroup drawing
    void setbodycolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setbodycolor(Color::_checked(r, g, b));
    }
    /// The colour closed figures and full circles are filled with (and a push button's colour
    /// under the pointer), as given; "" is no fill.
    /// @ingroup drawing
    ColorValue getfillcolor() const;
    /// Sets the colour closed figures and full circles are filled with; refused like
    /// setcolor(). Takes effect for figures drawn while getfill() is on.
    /// @ingroup drawing
    void setfillcolor(const ColorValue& color = {});
    /// The same with three components: `setfillcolor(1.0, 0.8, 0)`.
    /// @ingroup drawing
    void setfillcolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setfillcolor(Color::_checked(r, g, b));
    }
    /// The width of lines in pixels.
    /// @ingroup drawing
    int getwidth() const;
    /// Sets the width of lines in pixels, cut to a whole number (1.9 gives 1); below 1 is
    /// refused with ZibError "%s is no valid width" ("0.5 is no valid width").
    /// @ingroup drawing
    void setwidth(const Number& width);
    /// The width of a polygon shape's outline in pixels; 0 is none.
    /// @ingroup shapes
    int getborderwidth() const;
    /// Sets the width of the shape's outline in pixels, cut to a whole number; below 0 is
    /// refused with ZibError "%s is no valid borderwidth".
    /// @ingroup shapes
    void setborderwidth(const Number& width);
    /// The animation speed: a number from 0.99 to 10.01, or the text "max" (no delays).
    /// @ingroup moving
    Number getspeed() const;
    /// Sets the animation speed: 1 slow, 10 fast, "max" (any letter case) without delays.
    /// A move step then waits 40 / speed^1.8 ms. Outside 0.99 to 10.01 is refused with ZibError
    /// "%s is no valid speed" ("11.0 is no valid speed"); a text that is no number throws
    /// std::invalid_argument.
    /// @ingroup moving
    void setspeed(const Number& speed);
    /// Whether the agent's shape is shown; always false while animation is off.
    /// @ingroup shapes
    bool getvisible() const;
    /// Shows or hides the agent's shape; with animation off, the wish waits until it is on.
    /// @ingroup shapes
    void setvisible(bool visible);
    /// Whether moves and turns are animated.
    /// @ingroup moving
    bool getanimate() const;
    /// Switches animation: off, moves and turns happen at once, the shape is hidden and what
    /// would be drawn is drawn at once.
    /// @ingroup moving
    void setanimate(bool animate);
    /// Whether an animated move or turn of this agent is running right now.
    /// @ingroup moving
    bool getactive() const;
    /// Whether closed figures become filled polygons.
    /// @ingroup drawing
    bool getfill() const;
    /// Switches filling: on, lines that join end to end and close (the last end within 4 px of
    /// the first start) become one polygon filled with getfillcolor(). Switching on starts a
    /// new figure.
    /// @ingroup drawing
    void setfill(bool fill);
    /// The font of text and buttons, as the toolkit provides it.
    /// @ingroup text
    Font getfont() const;
    /// Sets the font of text and buttons: a family, a size (points; negative: pixels; rounded,
    /// absent keeps the current) and a style "normal", "bold", "italic" or "bolditalic" in any
    /// letter case (absent keeps the current). Another style is refused with ZibError "There's
    /// no fontstyle %s".
    ///
    ///     turtle.setfont("Courier", 14, "italic");
    /// @ingroup text
    void setfont(const std::string& family, std::optional<Number> size = std::nullopt,
                 std::optional<std::string> style = std::nullopt);
    /// The sequence form: (family), (family, size) or (family, size, style):
    /// `setfont({"Courier", 14})`. More than three are refused with ZibError "Too many
    /// arguments to set a font.".
    /// @ingroup text
    void setfont(std::initializer_list<Number> font);
    /// The toolkit's font family names, sorted.
    /// @ingroup text
    std::vector<std::string> getfonts() const;

    /// The name of the agent's current shape.
    /// @ingroup shapes
    std::string getshape() const;
    /// Takes the registered shape of that name; an unknown name is refused with ZibError
    /// "There is no shape named %s".
    ///
    ///     turtle.setshape("turtle");
    /// @ingroup shapes
    void setshape(const std::string& name);
    /// Registers a polygon under the name for all agents of all pools and takes it. The
    /// points are canvas pixels from the agent's point when it faces east, y pointing down. A
    /// built-in name is refused with ZibError "Shape %s cannot be overwritten"; a point that is
    /// no number throws std::invalid_argument.
    /// @ingroup shapes
    void setshape(const std::string& name, const ShapePoints& points);
    /// Registers the photo image of a file under the name and takes it; the image never turns.
    /// A file Tk cannot read is refused with ZibError "There's no imagefile named %s", a
    /// built-in name with "Shape %s cannot be overwritten".
    /// @ingroup shapes
    void setshape(const std::string& name, const std::string& imagefile);
    /// Registers a polygon from two or more points given one by one, and takes it:
    /// `setshape("tri", {0, 0}, {10, 0}, {0, 10})`.
    /// @ingroup shapes
    template <typename... More>
    void setshape(const std::string& name, const ShapePoint& p1, const ShapePoint& p2,
                  const More&... more) {
        setshape(name, ShapePoints{p1, p2, ShapePoint(more)...});
    }
    /// Registers a shape from a (name, data) pair and takes it; data holding neither points nor
    /// a file name is refused with ZibError "No valid data defined for shape %s".
    /// @ingroup shapes
    void setshape(const std::pair<std::string, ShapeData>& named);
    /// The names of all registered shapes.
    /// @ingroup shapes
    std::vector<std::string> getshapes() const;
    /// The shape's size on the canvas (width, height) in pixels; (0, 0) while hidden.
    /// @ingroup shapes
    std::pair<int, int> getsize() const;

    /// How many items the agent has drawn and still owns (lines, figures, dots, stamps, texts,
    /// buttons).
    /// @ingroup drawing
    int getitems() const;
    /// The canvas item the agent made last, 0 when it owns none; give it to clear().
    /// @ingroup drawing
    long long getlastitem() const;

    /// Faces (x, y), moves there without drawing and, with `turn`, turns back to the heading
    /// it had. A coordinate that is no finite number is refused with ZibError "%s is no valid
    /// coordinate", a way too long to count in steps with "%s is no valid distance".
    /// @ingroup moving
    void jumpto(double x, double y, bool turn = true);
    /// @copydoc jumpto(double, double, bool)
    /// @ingroup moving
    void jumpto(Point pos, bool turn = true);
    /// Faces (x, y), moves there drawing a line and turns back to the heading it had. Refused
    /// like jumpto().
    /// @ingroup moving
    void moveto(double x, double y);
    /// @copydoc moveto(double, double)
    /// @ingroup moving
    void moveto(Point pos);
    /// Moves `distance` pixels along the heading without drawing; negative moves backwards. A
    /// distance that is no finite number is refused with ZibError "%s is no valid distance".
    /// @ingroup moving
    void jump(double distance);
    /// Moves `distance` pixels along the heading drawing a line: `move(100)`; negative moves
    /// backwards. Refused like jump().
    /// @ingroup moving
    void move(double distance);
    /// Turns to the heading `angle` in degrees the shorter way. An angle that is no finite
    /// number is refused with ZibError "%s is no valid angle".
    /// @ingroup moving
    void turnto(double angle);
    /// Turns `angle` degrees counter-clockwise (negative: clockwise), the full amount:
    /// `turn(720)` turns twice round. Refused like turnto().
    /// @ingroup moving
    void turn(double angle);
    /// Faces the origin, moves there without drawing and turns east.
    /// @ingroup moving
    void home();

    /// Draws a circle of `radius` pixels whose centre lies left of the agent (right for a
    /// negative radius), or with `angle` (degrees) an arc of it; the agent walks along and ends
    /// on the circle. With `draw` false it only walks. Refuses |radius| below 0.99 with
    /// ZibError "Radius of a circle must be at least 1 px", an arc below 0.1 degrees with "Angle
    /// of arc must be at least 0.1 degrees", a value that is no finite number with "%s is no
    /// valid radius" or "%s is no valid angle".
    ///
    ///     turtle.circle(50);  turtle.circle(30, 90);
    /// @ingroup drawing
    void circle(double radius, std::optional<double> angle = std::nullopt, bool draw = true);
    /// Draws a filled disc in the line colour at the agent's point: the toolkit's oval of a box
    /// `width` pixels wide, whose 1-pixel outline lies over the box's edge, so the disc is
    /// `width` + 1 pixels across (9 for the default 8). Below 1 is refused with ZibError "%s is
    /// not a valid width for a dot".
    /// @ingroup drawing
    void dot(const Number& width = 8);
    /// Leaves a copy of the agent's shape at its point and heading.
    /// @ingroup drawing
    void stamp();
    /// Deletes every item the agent drew.
    /// @ingroup drawing
    void clear();
    /// Deletes one item the agent drew: `clear(turtle.getlastitem())`; items of others are
    /// left alone.
    /// @ingroup drawing
    void clear(long long item);
    /// Deletes the listed items that the agent drew; others are left alone.
    /// @ingroup drawing
    void clear(const std::vector<long long>& items);

    /// The distance in pixels to another agent.
    /// @ingroup moving
    double distanceto(const Zib& other) const;
    /// The distance in pixels to a point.
    /// @ingroup moving
    double distanceto(Point point) const;
    /// The distance in pixels to the point (x, y): `distanceto(3, 4)` is 5 from the origin. A
    /// single argument is refused with ZibError "%s is no valid argument for distanceto()".
    /// @ingroup moving
    double distanceto(const Number& x, std::optional<Number> y = std::nullopt) const;
    /// The direction in degrees, in [0, 360), to another agent.
    /// @ingroup moving
    double angleto(const Zib& other) const;
    /// The direction in degrees, in [0, 360), to a point.
    /// @ingroup moving
    double angleto(Point point) const;
    /// The direction in degrees to the point (x, y): `angleto(0, -1)` is 270 from the origin.
    /// A single argument is refused with ZibError "%s is no valid argument for angleto()".
    /// @ingroup moving
    double angleto(const Number& x, std::optional<Number> y = std::nullopt) const;

    /// Waits `ms` milliseconds (fractions count; zero or less returns at once) without handling
    /// events: the window neither redraws nor reacts meanwhile, and no handler, timer or
    /// binding runs. It sleeps most of the time, so it costs little processor time, and ends
    /// within microseconds of the time asked. For pauses that keep the window alive, use a
    /// timer. One thing gets through: a person closing the pool's window (where the program has
    /// no "<Close>" handler) closes it within 50 ms, and the wait ends with WindowClosedError,
    /// so that a program that only waits can be closed; a "<Close>" handler gets the request
    /// at the next event pass instead. A wait on a pool whose window is closed already fails
    /// with WindowClosedError at once.
    /// @ingroup events
    void wait(double ms) const;

    /// Writes the text with its lower-left corner at the agent's point, in the line colour
    /// (black when none) and the agent's font; with `width`, lines longer than that many pixels
    /// are broken. Texts are UTF-8; a text that is not UTF-8 is shown as ISO-8859-15, the form
    /// read() gives, so `pen.write(*pen.read("Name?"))` shows the name as it was typed.
    /// The same holds for every text the module shows: textsize(), buttons, titles, dialogs
    /// and the texts of saved drawings.
    ///
    ///     turtle.write("Hello");
    /// @ingroup text
    void write(const std::string& text, std::optional<Number> width = std::nullopt);
    /// The size (width, height) in pixels that write() would give the text; draws nothing.
    /// @ingroup text
    std::pair<int, int> textsize(const std::string& text,
                                 std::optional<Number> width = std::nullopt);
    /// Places a push button with the text just right of the agent's point: text in the line
    /// colour, background in the body colour, under the pointer in the fill colour. A press
    /// calls `func` with a PoolEvent of type "ButtonWidget" named by the text.
    ///
    ///     turtle.button("Again", [&](const zib::PoolEvent&) { turtle.clear(); });
    /// @ingroup text
    void button(const std::string& text, PoolHandler func);
    /// The size (width, height) in pixels of a push button with the text; places nothing.
    /// @ingroup text
    std::pair<int, int> buttonsize(const std::string& text);

    /// Asks for one line of text in a modal dialog titled "Input" with the prompt `msg`: the
    /// entered text as ISO-8859-15 bytes, one per character ("" for an empty entry), nothing on
    /// Cancel. write() and the other texts of the module show it as typed; for std::cout or a
    /// file, toUTF8() makes UTF-8 of it. A character that ISO-8859-15 lacks (the Ł of "Łukasz")
    /// throws zib::EncodingError.
    /// @ingroup dialogs
    std::optional<std::string> read(const std::string& msg = "");
    /// ISO-8859-15 bytes, such as read() gives, as UTF-8, the form a terminal or a text file
    /// expects:
    ///
    ///     std::cout << zib::Zib::toUTF8(*pen.read("Your name?")) << "\n";
    /// @ingroup dialogs
    static std::string toUTF8(const std::string& latin9);
    /// Shows a modal message box of the type "info", "warning", "error" (OK: true), "question"
    /// (Yes: true, No: false) or "confirm" (OK: true, Cancel: false), in any letter case.
    /// Another type is refused with ZibError "Invalid messagetype %s" ("Invalid messagetype
    /// Dialog").
    ///
    ///     if (turtle.message("question", "Once more?")) { ... }
    /// @ingroup dialogs
    bool message(const std::string& msgtype, const std::string& msg);

    /// Rings the display's bell once.
    /// @ingroup dialogs
    void beep();
    /// Plays a sound file, waiting for its end unless `background`. What plays it differs by
    /// platform:
    /// - Linux: the command-line player `play` of SoX (Debian package `sox`), started without a
    ///   shell.
    /// - Windows: the system's PlaySound, which nothing needs to be installed for; the name is
    ///   first looked up as a registered system sound, then played as a file.
    /// - Elsewhere nothing plays.
    ///
    /// Without the player (SoX not installed) `sing` stays silent and returns normally, as it
    /// does when the player fails: a program that sings runs the same where no sound can be
    /// made. A file that cannot be opened is refused on every system with ZibError "Audiofile
    /// %s not found.".
    /// @ingroup dialogs
    void sing(const std::string& song, bool background = false);

    /// A new, plain agent in the same pool with this one's colours, shape, widths, speed,
    /// animation, filling and font, at the origin facing east.
    /// @ingroup pool
    Zib clone() const;
    /// Deletes everything the agent drew and its shape, and removes it from its pool; every
    /// later operation on it throws ZibError.
    /// @ingroup pool
    void exit();

    /// Two handles are equal when they refer to the same agent.
    bool operator==(const Zib& other) const { return state_ == other.state_; }

    // Used inside the module.
    std::vector<long long> _goto(double x, double y, bool draw = false, bool drawarc = false);
    void _turnto(double angle, bool nodelay = false, bool optimize = false);
    void _appendline(const std::vector<double>& coords);
    void _fillit();
    void _circle(double radius, std::optional<double> angle = std::nullopt, bool draw = true);
    void _fullcircle(double radius);
    void _setactive(bool active);
    std::string _toTkFont(const Font& font);

  private:
    friend class Pool;
    friend struct detail::AgentAccess;  // the module's own tests read the agent's fields
    explicit Zib(detail::CountedHandle<detail::AgentState> state) : state_(std::move(state)) {}
    void construct(Pool* pool, bool visible);
    void abandon() noexcept;
    detail::AgentState& live() const;
    bool exited() const;  // through exit() or with its pool
    Pool& pool() const;
    void show();
    void hide();
    void redraw();  // hides and shows again, for a new look
    void useShape(const std::string& name);
    void followShapeKind();
    void rotateShape(double target, bool nodelay, bool optimize);
    std::vector<double> stampPoints() const;
    double delayFor(double base) const;

    detail::CountedHandle<detail::AgentState> state_;
};

}  // namespace zib
