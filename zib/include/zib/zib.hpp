#pragma once

// Everything a program that uses the module needs.
#include "zib/agent.hpp"
#include "zib/color.hpp"
#include "zib/constants.hpp"
#include "zib/encoding_error.hpp"
#include "zib/pool.hpp"
#include "zib/pool_event.hpp"
#include "zib/tk/tk_error.hpp"
#include "zib/zib_error.hpp"
