#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

namespace zib {

// What a pool keeps of the toolkit beside its widgets: kept out of the public header so that a
// program's compile reads neither the bridge's declarations nor the standard smart pointers.
struct Pool::ToolkitState {
    std::shared_ptr<tk::App> app;  // first made, last to end: what follows needs it
    tk::Command rearrange;         // named by the canvas's <Configure> binding
    std::map<std::string, std::vector<std::string>> timerID;  // Tk's timer identifiers by modifier
};

}  // namespace zib
