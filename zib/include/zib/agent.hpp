#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zib/color.hpp"
#include "zib/number.hpp"
#include "zib/pool_event.hpp"

namespace zib {

class Pool;
namespace detail {
struct AgentState;
struct AgentAccess;
}  // namespace detail

using Point = std::pair<double, double>;
// A point of a shape as given: each member a number or text that reads as one.
using ShapePoint = std::pair<Number, Number>;
using ShapePoints = std::vector<ShapePoint>;
// What a shape is registered with: its points, or the file name of a photo image.
using ShapeData = std::variant<ShapePoints, std::string>;

// A font as the toolkit provides it; style is "normal", "bold", "italic" or "bolditalic".
struct Font {
    std::string family;
    int size = 0;
    std::string style;
    bool operator==(const Font&) const = default;
};

// A drawing agent in a pool. A Zib is a handle: copies refer to the same agent, and the agent
// lives in its pool's registry until exit() or the pool's end, whatever happens to handles.
// Derived classes are ordinary subclasses; every operation on an exited agent throws ZibError.
class Zib {
  public:
    static constexpr double PI180 = 0.017453292519943295;  // degrees to radians
    static const std::vector<std::string> DEFAULTSHAPES;

    explicit Zib(Pool& pool, bool visible = true);
    // The same for a pool given by pointer; a null pool is refused.
    explicit Zib(Pool* pool, bool visible = true);
    virtual ~Zib() = default;

    // Position and heading. The setters move or turn: setx, sety and setpos jump without
    // turning; setangle turns the shorter way.
    double getx() const;
    double gety() const;
    Point getpos() const;
    double getangle() const;
    void setx(double x);
    void sety(double y);
    void setpos(Point pos);
    void setangle(double angle);
    double getway() const;
    void setway(double way);  // can only be reset to 0

    // Appearance. Colours are kept as given; an empty colour means none.
    // A colour is also accepted as three components: setcolor(255, 0, 0).
    ColorValue getcolor() const;
    void setcolor(const ColorValue& color = {});
    void setcolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setcolor(Color::_checked(r, g, b));
    }
    ColorValue getbodycolor() const;
    void setbodycolor(const ColorValue& color = {});
    void setbodycolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setbodycolor(Color::_checked(r, g, b));
    }
    ColorValue getfillcolor() const;
    void setfillcolor(const ColorValue& color = {});
    void setfillcolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setfillcolor(Color::_checked(r, g, b));
    }
    int getwidth() const;
    void setwidth(const Number& width);
    int getborderwidth() const;
    void setborderwidth(const Number& width);
    Number getspeed() const;  // a number, or the text "max"
    void setspeed(const Number& speed);
    bool getvisible() const;
    void setvisible(bool visible);
    bool getanimate() const;
    void setanimate(bool animate);
    bool getactive() const;
    bool getfill() const;
    void setfill(bool fill);
    Font getfont() const;
    void setfont(const std::string& family, std::optional<Number> size = std::nullopt,
                 std::optional<std::string> style = std::nullopt);
    // The sequence form: (family), (family, size) or (family, size, style).
    void setfont(std::initializer_list<Number> font);
    std::vector<std::string> getfonts() const;

    // Shapes, shared by all agents of all pools.
    std::string getshape() const;
    void setshape(const std::string& name);
    void setshape(const std::string& name, const ShapePoints& points);
    void setshape(const std::string& name, const std::string& imagefile);
    template <typename... More>
    void setshape(const std::string& name, const ShapePoint& p1, const ShapePoint& p2,
                  const More&... more) {
        setshape(name, ShapePoints{p1, p2, ShapePoint(more)...});
    }
    void setshape(const std::pair<std::string, ShapeData>& named);
    std::vector<std::string> getshapes() const;
    std::pair<int, int> getsize() const;

    // What the agent has drawn.
    int getitems() const;
    long long getlastitem() const;

    // Movement. A distance, angle, radius or coordinate that is no finite number, or whose
    // animation would take more steps than an int can count, is refused with ZibError.
    void jumpto(double x, double y, bool turn = true);
    void jumpto(Point pos, bool turn = true);
    void moveto(double x, double y);
    void moveto(Point pos);
    void jump(double distance);
    void move(double distance);
    void turnto(double angle);
    void turn(double angle);
    void home();

    // Drawing.
    void circle(double radius, std::optional<double> angle = std::nullopt, bool draw = true);
    void dot(const Number& width = 8);
    void stamp();
    void clear();  // every item the agent drew
    void clear(long long item);
    void clear(const std::vector<long long>& items);

    // Queries: to another agent, to a pair, or to the point (x, y).
    double distanceto(const Zib& other) const;
    double distanceto(Point point) const;
    double distanceto(const Number& x, std::optional<Number> y = std::nullopt) const;
    double angleto(const Zib& other) const;
    double angleto(Point point) const;
    double angleto(const Number& x, std::optional<Number> y = std::nullopt) const;

    // Returns after `ms` milliseconds (at once for zero or less), handling no events and
    // redrawing nothing meanwhile. It sleeps most of the time, so it costs little processor
    // time, and ends within microseconds of the time asked.
    void wait(double ms) const;

    // Text and push buttons at the agent's position, in its colours and font. They become
    // items of the agent, like its lines.
    void write(const std::string& text, std::optional<Number> width = std::nullopt);
    std::pair<int, int> textsize(const std::string& text,
                                 std::optional<Number> width = std::nullopt);
    void button(const std::string& text, PoolHandler func);
    std::pair<int, int> buttonsize(const std::string& text);

    // Modal dialogs. read() gives the entered text as ISO-8859-15 bytes, nothing on Cancel, and
    // throws zib::EncodingError for a character that ISO-8859-15 lacks.
    std::optional<std::string> read(const std::string& msg = "");
    bool message(const std::string& msgtype, const std::string& msg);

    // Sound: the display's bell, and a sound file played by the system.
    void beep();
    void sing(const std::string& song, bool background = false);

    Zib clone() const;
    void exit();

    // Two handles are equal when they refer to the same agent.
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
    explicit Zib(std::shared_ptr<detail::AgentState> state) : state_(std::move(state)) {}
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

    std::shared_ptr<detail::AgentState> state_;
};

}  // namespace zib
