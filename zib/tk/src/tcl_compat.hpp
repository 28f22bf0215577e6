#pragma once

#include <tcl.h>

// Tcl 9 counts lengths with Tcl_Size; Tcl 8.6 with int. The bridge is written for both.
#ifndef TCL_SIZE_MAX
using Tcl_Size = int;
#endif
