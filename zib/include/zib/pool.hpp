#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zib/color.hpp"
#include "zib/pool_event.hpp"
#include "zib/tk/app.hpp"
#include "zib/tk/obj.hpp"

namespace zib {

class Zib;
namespace detail {
struct AgentState;
}

// What a pool is made with; every member may be left out:
//   Pool pool({.width = 600, .height = 400, .pos = "center"});
struct PoolOptions {
    std::optional<std::string> root =
        std::nullopt;  // parent widget path: the caller's widget embeds the pool
    std::optional<int> width =
        std::nullopt;  // canvas size; absent or 0: from the image, else 400 x 300
    std::optional<int> height = std::nullopt;
    std::string title = "The Pool";
    ColorValue bgcolor = "white";
    std::optional<std::string> bgimage = std::nullopt;  // file of a background photo image
    std::string pos = "topleft";  // topleft, top, topright, left, center, right, ...
    bool resizable = true;
};

// A window with a canvas whose origin lies in the middle, y pointing up. The pool point (x, y)
// is the canvas point (_dx + x, _dy - y). Not copyable: Tk bindings refer to this object.
class Pool {
  public:
    static constexpr std::pair<int, int> DEFAULTSIZE{400, 300};
    // Seconds as a fraction from the clock that pacing polls (wall clock on Linux).
    static double _timecounter();

    explicit Pool(PoolOptions options = {});
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    // Ends the pool's agents and destroys its window (or, embedded, its canvas).
    virtual ~Pool();

    int getwidth();
    int getheight();
    ColorValue getbgcolor();
    void setbgcolor(const ColorValue& color);
    void setbgcolor(ColorComponent r, ColorComponent g, ColorComponent b) {
        setbgcolor(Color::_checked(r, g, b));
    }
    std::optional<std::string> getbgimage();
    void setbgimage(const std::optional<std::string>& filename);
    std::optional<std::string> gettitle();
    void settitle(const std::string& title);
    std::vector<Zib> getzibs() const;
    bool getaction() const { return action_; }
    int getresolution();
    std::string getcursor();
    void setcursor(const std::string& name);

    void ready();
    void close();

    // Runs a canvas subcommand on this pool, each element one word:
    //   pool.canvas({"create", "line", 0, 0, 10, 10, "-fill", "red"});
    // What would make the canvas store a script (bind, -xscrollcommand, -yscrollcommand) is
    // refused with ZibError: events come through listen().
    // Agents stay above what is made or restacked here. Items made on the canvas past this
    // function (a command of one's own naming the canvas) are not seen by the agents' raising.
    tk::Obj canvas(std::initializer_list<tk::Word> subcommand);
    tk::Obj canvas(std::span<const tk::Word> subcommand);
    const std::string& path() const { return path_; }
    const std::shared_ptr<tk::App>& app() const { return app_; }
    bool standalone() const { return standalone_; }

    // Used by the module's agents.
    double _dx() const { return dx_; }
    double _dy() const { return dy_; }
    void _setaction(bool flag);
    void _refresh();
    void _rearrange();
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
    // Runs Tk's update, and so any handler, which may destroy this very pool: true when the
    // pool is still there. After false nothing of it may be touched.
    bool survivesUpdate();
    // Stacking: agents' shapes lie above every other item, in registry order. Only what
    // passes through canvas() can disturb that, so the pool notes it there and repairs it at
    // the next refresh instead of raising every shape at every step.
    void noteStacking(std::span<const tk::Word> subcommand, const tk::Obj& result);
    void restack();
    void placeCreatedItems();

    std::shared_ptr<tk::App> app_;
    std::string root_;
    bool standalone_ = false;
    std::string path_;
    tk::Obj pathWord_;
    std::pair<std::optional<int>, std::optional<int>> initialsize_;
    std::vector<std::shared_ptr<detail::AgentState>> zibs_;
    bool action_ = false;
    double dx_ = 0;
    double dy_ = 0;
    ColorValue bgcolor_;
    std::string shownImage_;   // the Tk photo image that item 1 shows
    bool hasBgimage_ = false;  // false once the image was removed: item 1 then shows a blank
    std::map<std::string, std::vector<std::string>> timerID_;
    std::vector<std::string> fontID_;      // each named font the pool's agents use, once
    std::vector<long long> createdItems_;  // made since the last refresh, in creation order
    bool stackingUnknown_ = false;         // raised, lowered or otherwise restacked since then
    tk::Command rearrangeCommand_;
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);  // ends with it

    // Events and timers
  public:
    // Hands `func` every event of a Tk event sequence ("<Right>", "<Button-1>", "<MouseWheel>"),
    // the window's close request ("<Close>") or one timer ("<Timer-500>", "<Control-Timer>").
    // Without `func` the sequence is unbound, or the modifier's timers are cancelled.
    void listen(const std::string& seq, PoolHandler func = {}, bool add = false);
    void _eventhandler(const TkEventFields& e, const PoolHandler& func);

  private:
    struct Listeners;  // the commands that Tk's bindings, timers and close protocol name
    Listeners& listeners();
    void listenClose(PoolHandler func);
    void listenTimer(const std::string& seq, PoolHandler func);
    void bindOnCanvas(const std::vector<std::string>& seqs, PoolHandler func, bool add);
    // A shared_ptr fixes its deleter where the type is complete, so only the sources that
    // listen need to know it.
    std::shared_ptr<Listeners> listeners_;
};

}  // namespace zib
