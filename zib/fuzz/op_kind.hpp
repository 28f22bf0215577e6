#pragma once

#include <cstdint>

namespace zib::fuzz {

// What an operation does. Most kinds cover a family of calls; the low three bits of the
// operation's flags choose the member.
enum class OpKind : std::uint8_t {
    // the pool
    PoolSize,      // getwidth, getheight, getresolution, getaction, getzibs
    PoolBgcolor,   // getbgcolor, setbgcolor as text or as three components
    PoolBgimage,   // getbgimage, setbgimage with a file or none
    PoolTitle,     // gettitle, settitle, seticon with a file: the window's own decorations
    PoolCursor,    // getcursor, setcursor
    PoolClose,     // close
    PoolReady,     // ready, ended by an armed timer that closes every window
    PoolCanvas,    // canvas with words of the program's own
    PoolListen,    // listen with a handler that runs operations, or without one
    ColorConvert,  // Color's conversions and checks
    // input from outside, through Tk's own event path
    Update,         // Tk's update: pending events and timers run; the pool's update, autoupdate
    GenerateEvent,  // event generate on the canvas
    CloseRequest,   // the window manager's close request
    // agents
    NewAgent,  // Zib(pool, visible), Zib(nullptr)
    CloneAgent,
    ExitAgent,
    AgentGetters,  // every getter
    AgentPlace,    // setx, sety, setpos, setangle, setway
    AgentColor,    // setcolor, setbodycolor, setfillcolor: text or three components
    AgentWidth,    // setwidth, setborderwidth, setspeed: number or text
    AgentSwitch,   // setvisible, setanimate, setfill
    AgentFont,     // setfont in both forms, getfonts
    AgentShape,    // setshape by name, with points, with an image file; getshapes, getsize
    AgentMove,     // jumpto, moveto, jump, move
    AgentTurn,     // turnto, turn, home
    AgentCircle,
    AgentDraw,   // dot, stamp, beep
    AgentClear,  // clear all, one item, a list of items
    AgentQuery,  // distanceto, angleto: to an agent, a point, numbers or text
    AgentWait,
    AgentText,     // write, textsize, buttonsize
    AgentButton,   // button with a callback that runs operations
    AgentRead,     // the input dialog, answered by an armed timer
    AgentMessage,  // the message box, answered by an armed timer
    AgentSing,
    Count
};

}  // namespace zib::fuzz
