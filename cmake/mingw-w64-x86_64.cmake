# Cross-building for 64-bit Windows on Debian with mingw-w64 (packages g++-mingw-w64-x86-64-posix,
# gcc-mingw-w64-x86-64-posix). Tcl/Tk for Windows is looked for only under ZIB_TCLTK_PREFIX,
# the folder that Tcl's and Tk's own `make install` filled (scripts/build-windows builds it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZIB_MINGW x86_64-w64-mingw32)
# The posix flavour brings std::thread and the C++ library's threading support.
set(CMAKE_C_COMPILER ${ZIB_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZIB_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZIB_MINGW}-windres)

# try_compile() reads this file again in a fresh project: the prefix must travel with it.
if(NOT ZIB_TCLTK_PREFIX AND DEFINED ENV{ZIB_TCLTK_PREFIX})
  set(ZIB_TCLTK_PREFIX $ENV{ZIB_TCLTK_PREFIX})
endif()
set(ZIB_TCLTK_PREFIX "${ZIB_TCLTK_PREFIX}" CACHE PATH "Tcl/Tk for Windows, as installed by its own make install")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIB_TCLTK_PREFIX)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZIB_MINGW} ${ZIB_TCLTK_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes go into every program, so a player needs no DLL but Tcl's and Tk's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Programs built here run under Wine on this machine (tests, the examples' checks).
find_program(ZIB_WINE wine)
if(ZIB_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZIB_WINE})
endif()
