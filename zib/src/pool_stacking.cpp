#include <algorithm>
#include <string_view>

#include "agent_state.hpp"
#include "zib/pool.hpp"
#include "zib/tk/tk_error.hpp"

namespace zib {

namespace {

// Canvas subcommands that never change which item lies above which.
constexpr std::string_view keepsStacking[] = {
    "move",      "coords",  "itemconfigure", "itemcget", "bbox",      "find",   "cget",
    "configure", "type",    "gettags",       "addtag",   "dtag",      "bind",   "moveto",
    "scale",     "canvasx", "canvasy",       "index",    "insert",    "dchars", "icursor",
    "focus",     "select",  "xview",         "yview",    "postscript"};

// Beyond this many fresh items one raise per agent is cheaper than placing each item.
constexpr std::size_t maxCreatedItems = 64;

}  // namespace

void Pool::noteStacking(std::span<const tk::Word> subcommand, const tk::Obj& result) {
    const std::string_view name = subcommand.empty() ? "" : subcommand[0].obj().view();
    if (name == "create") {
        if (createdItems_.size() < maxCreatedItems) {
            createdItems_.push_back(result.toInt());
        } else {
            createdItems_.clear();
            stackingUnknown_ = true;
        }
    } else if (name == "delete") {
        // A deleted item lies above nothing any more.
        for (std::size_t i = 1; i < subcommand.size() && !createdItems_.empty(); ++i) {
            if (std::optional<long long> item = subcommand[i].obj().maybeInt()) {
                std::erase(createdItems_, *item);
            }
        }
    } else if (std::find(std::begin(keepsStacking), std::end(keepsStacking), name) ==
               std::end(keepsStacking)) {
        stackingUnknown_ = true;
    }
}

void Pool::_refresh() {
    if (!_showssteps()) {
        _showstep();  // the stacking waits for the next update, like the window
        return;
    }
    restack();
    updateToolkit();
}

// The order that raising every agent's shape in registry order gives, reached with as few
// toolkit calls as what changed needs: none when nothing did.
void Pool::restack() {
    if (!stackingUnknown_ && createdItems_.empty()) {
        return;
    }
    if (!stackingUnknown_) {
        try {
            placeCreatedItems();
            createdItems_.clear();
            return;
        } catch (const TkError&) {
            // An agent's shape was deleted behind its back: raising tolerates that.
        }
    }
    for (const detail::CountedHandle<detail::AgentState>& agent : zibs_) {
        if (agent->itemID != 0) {
            call(pathWord_, {"raise", agent->itemID});
        }
    }
    stackingUnknown_ = false;
    createdItems_.clear();
}

// Every other item was in order before these were made, and a new item lies on top: a trace
// goes just below the lowest shape, an agent's new shape just below the shape of the next
// agent in the registry. Items still waiting for their place do not count as shapes yet.
void Pool::placeCreatedItems() {
    for (auto fresh = createdItems_.begin(); fresh != createdItems_.end(); ++fresh) {
        auto placed = [&](const detail::CountedHandle<detail::AgentState>& agent) {
            return agent->itemID != 0 &&
                   std::find(fresh + 1, createdItems_.end(), agent->itemID) == createdItems_.end();
        };
        auto owner = std::find_if(zibs_.begin(), zibs_.end(),
                                  [&](const auto& agent) { return agent->itemID == *fresh; });
        auto next =
            std::find_if(owner == zibs_.end() ? zibs_.begin() : owner + 1, zibs_.end(), placed);
        if (next != zibs_.end()) {
            call(pathWord_, {"lower", *fresh, (*next)->itemID});
        }
    }
}

}  // namespace zib
