#include "session.hpp"

#include <cmath>
#include <limits>

#include "findings.hpp"
#include "invariants.hpp"
#include "op_kind.hpp"
#include "stage.hpp"
#include "trace.hpp"
#include "windows.hpp"

namespace zib::fuzz {

namespace {

// Handlers may trigger handlers (an event generated inside one, a timer armed by one): this
// many runs per program, then handlers return at once.
constexpr int maxHandlerRuns = 48;
constexpr std::size_t maxAgents = 8;

const char* kindName(std::uint8_t kind) {
    static const char* const names[] = {
        "PoolSize",    "PoolBgcolor",   "PoolBgimage",  "PoolTitle",    "PoolCursor",
        "PoolClose",   "PoolReady",     "PoolCanvas",   "PoolListen",   "ColorConvert",
        "Update",      "GenerateEvent", "CloseRequest", "NewAgent",     "CloneAgent",
        "ExitAgent",   "AgentGetters",  "AgentPlace",   "AgentColor",   "AgentWidth",
        "AgentSwitch", "AgentFont",     "AgentShape",   "AgentMove",    "AgentTurn",
        "AgentCircle", "AgentDraw",     "AgentClear",   "AgentQuery",   "AgentWait",
        "AgentText",   "AgentButton",   "AgentRead",    "AgentMessage", "AgentSing"};
    static_assert(std::size(names) == static_cast<std::size_t>(OpKind::Count));
    return names[kind];
}

}  // namespace

long long wholeNumber(double value) {
    if (!std::isfinite(value)) {
        return value > 0 ? std::numeric_limits<long long>::max()
                         : std::numeric_limits<long long>::min();
    }
    if (value >= 9.2e18) {
        return std::numeric_limits<long long>::max();
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<long long>::min();
    }
    return static_cast<long long>(value);
}

Number numberArgument(const Op& op, std::size_t index) {
    if (op.flags & 0x40) {
        return Number(op.text[index % op.text.size()]);
    }
    if (op.flags & 0x80) {
        return Number(wholeNumber(op.num[index]));
    }
    return Number(op.num[index]);
}

ColorValue colorArgument(const Op& op) {
    if (!(op.flags & 0x08)) {
        return ColorValue(op.text[0]);
    }
    auto component = [&](std::size_t i) {
        return (op.flags & (0x10 << i)) ? ColorComponent(wholeNumber(op.num[i]))
                                        : ColorComponent(op.num[i]);
    };
    return ColorValue(component(0), component(1), component(2));
}

Session::Session(const Program& program)
    : program_(program), hand_([this] {
          if (pool_) {
              pool_->close();
          }
      }) {}

Session::~Session() {
    // Handles first: the pool's end must be what ends the agents that are still registered.
    agents_.clear();
    pool_.reset();
}

void Session::run() {
    Stage& stage = Stage::get();
    stage.prepare(program_.pool.home);
    if (!makePool()) {
        stage.finish("a refused pool construction");
        return;
    }
    stage.watch(*pool_);
    checkAfter("making the pool");
    for (const Op& op : program_.ops) {
        runOp(op);
        checkAfter(kindName(op.kind));
    }
    agents_.clear();
    pool_.reset();
    stage.finish("the end of the program");
}

bool Session::makePool() {
    const PoolRecipe& recipe = program_.pool;
    if (tracing()) {
        trace(recipe);
    }
    PoolOptions options;
    if (recipe.home == PoolHome::Embedded) {
        options.root = recipe.root;
    }
    options.width = recipe.width;
    options.height = recipe.height;
    if (recipe.title) {
        options.title = *recipe.title;
    }
    if (recipe.bgcolor) {
        options.bgcolor = *recipe.bgcolor;
    }
    options.bgimage = recipe.bgimage;
    if (recipe.pos) {
        options.pos = *recipe.pos;
    }
    options.resizable = recipe.resizable;
    documentedOutcome("Pool()", [&] { pool_ = std::make_unique<Pool>(options); });
    if (!pool_) {
        return false;
    }
    documentedOutcome("winfo toplevel", [&] {
        poolToplevel_ = pool_->app()->call({"winfo", "toplevel", pool_->path()}).str();
    });
    return true;
}

std::set<std::string> Session::allowedToplevels() {
    std::set<std::string> allowed = Stage::get().toplevelsOfStage();
    if (pool_ && pool_->standalone()) {
        allowed.insert(poolToplevel_);
    }
    return allowed;
}

void Session::checkAfter(const char* what) {
    checkMarker(what);
    if (!pool_) {
        return;
    }
    std::shared_ptr<tk::App> app = pool_->app()->shared_from_this();
    if (!app->hasMainWindow()) {
        return;
    }
    checkToplevels(*app, allowedToplevels(), what);
    checkPool(*pool_, agents_, restacked_);
    restacked_ = false;
}

void Session::runOp(const Op& op) {
    if (!pool_) {
        return;
    }
    const auto kind = static_cast<OpKind>(op.kind);
    if (tracing()) {
        trace(kindName(op.kind), op, depth_);
    }
    documentedOutcome(kindName(op.kind), [&] {
        if (kind <= OpKind::ColorConvert) {
            poolOp(op);
        } else if (kind <= OpKind::CloseRequest) {
            inputOp(op);
        } else {
            agentOp(op);
        }
    });
}

PoolHandler Session::handlerRunning(const Op& op) {
    if (op.flags & 0x10) {
        return {};  // no handler: unbinds, cancels
    }
    const bool givesUp = (op.flags & 0x60) == 0x60;
    return [this, body = op.body, givesUp](const PoolEvent& event) {
        if (event.type == "undefined") {
            finding("a handler received an event record that was never filled in");
        }
        if (++handlerRuns_ > maxHandlerRuns) {
            return;
        }
        ++depth_;
        for (const Op& inner : body) {
            runOp(inner);
        }
        --depth_;
        if (givesUp) {
            throw ZibError("the handler gives up");  // travels through Tk like any failure
        }
    };
}

// A handle of its own: handlers that run during the operation may add agents to the list. A
// program that has made no agent yet gets one, made like any other.
std::optional<Zib> Session::agentFor(const Op& op) {
    if (agents_.empty()) {
        agents_.push_back(Zib(*pool_));
    }
    return agents_[op.who % agents_.size()];
}

void Session::keepShort(Zib& agent, double steps) {
    if (!agent.getanimate()) {
        return;
    }
    if (!(steps <= 100)) {
        agent.setanimate(false);
        return;
    }
    const Number speed = agent.getspeed();
    if (!speed.isText() && steps * 40 / std::pow(speed.toDouble(), 1.8) > 15) {
        agent.setspeed("max");
    }
}

void Session::agentOp(const Op& op) {
    const auto kind = static_cast<OpKind>(op.kind);
    if (kind == OpKind::NewAgent) {
        if (op.flags & 0x08) {
            Zib nowhere(static_cast<Pool*>(nullptr));  // refused: no pool
            return;
        }
        if (agents_.size() < maxAgents) {
            agents_.push_back(Zib(*pool_, (op.flags & 1) != 0));
        }
        return;
    }
    std::optional<Zib> agent = agentFor(op);
    if (!agent) {
        return;
    }
    switch (kind) {
        case OpKind::CloneAgent:
            if (agents_.size() < maxAgents) {
                Zib copy = agent->clone();
                agents_.push_back(copy);
            }
            return;
        case OpKind::ExitAgent:
            agent->exit();
            return;
        case OpKind::AgentMove:
        case OpKind::AgentTurn:
        case OpKind::AgentCircle:
        case OpKind::AgentPlace:
            motionOp(*agent, op);
            return;
        case OpKind::AgentDraw:
        case OpKind::AgentClear:
        case OpKind::AgentText:
        case OpKind::AgentButton:
        case OpKind::AgentSing:
        case OpKind::AgentWait:
            drawingOp(*agent, op);
            return;
        case OpKind::AgentRead:
        case OpKind::AgentMessage:
            dialogOp(*agent, op);
            return;
        default:
            appearanceOp(*agent, op);
    }
}

}  // namespace zib::fuzz
