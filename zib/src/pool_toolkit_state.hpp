#pragma once

#include <map>
#include <string>
#include <vector>

#include "zib/pool.hpp"
#include "zib/tk/app.hpp"

namespace zib {

// What a pool keeps of the toolkit beside its widgets: kept out of the public header so that a
// program's compile does not read the bridge's declarations.
struct Pool::ToolkitState {
    tk::Command rearrange;  // named by the canvas's <Configure> binding
    std::map<std::string, std::vector<std::string>> timerID;  // Tk's timer identifiers by modifier
};

}  // namespace zib
