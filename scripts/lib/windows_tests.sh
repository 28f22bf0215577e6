# Sourced by scripts/test: what the Windows build's tests need beyond the build itself.

# GoogleTest for Windows, built once from the sources that Debian's libgtest-dev ships into the
# Tcl/Tk cache, where the toolchain file looks for libraries (about 30 s).
zib_windows_gtest() {
  [ -f "$zib_windows_tcltk/.gtest-complete" ] && return 0
  local build="$zib_windows_dir/gtest-build"
  rm -rf "$build"
  cmake -S /usr/src/googletest -B "$build" -G Ninja \
    --toolchain "$zib_top/cmake/mingw-w64-x86_64.cmake" -DZIB_TCLTK_PREFIX="$zib_windows_tcltk" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$zib_windows_tcltk" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$build" -j 2 >/dev/null
  cmake --install "$build" >/dev/null
  touch "$zib_windows_tcltk/.gtest-complete"
}

# The screens of the Windows build's test run. Under Wine a test program spends most of its
# time waiting (for Wine's window management, for its own timers), not computing: programs run
# side by side finish the suite several times sooner. Each screen is a virtual X server with
# a Wine prefix and server of its own, so that no two programs share a desktop, a keyboard
# focus or a pointer. CTest hands each test one screen (cmake/wine_tests.cmake says how many
# there are); wine-test-run finds the screen's display and prefix by its number.
#
# Wine's windows live inside one virtual desktop window per prefix. Without a window manager on
# the virtual X server Wine waits up to two seconds for every top-level window it takes down,
# which made a test with a window cost about 2.5 s; inside a virtual desktop it costs well
# under one.
zib_windows_screens_start() {
  local count=$1 screens="$zib_windows_build/screens" template screen
  zib_wine_environment
  # Wine's first start (half a minute) once, into a prefix that every screen gets a copy of.
  template="$screens/template"
  if [ ! -f "$template/.complete" ]; then
    rm -rf "$template"
    mkdir -p "$template"
    WINEPREFIX="$template" wine cmd /c exit >/dev/null 2>&1 </dev/null
    WINEPREFIX="$template" wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
      >/dev/null 2>&1 </dev/null
    WINEPREFIX="$template" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
      /d 1280x1024 /f >/dev/null 2>&1 </dev/null
    WINEPREFIX="$template" wineserver -w   # the registry is written when the server ends
    touch "$template/.complete"
  fi
  for ((screen = 0; screen < count; screen++)); do
    zib_start_xvfb
    rm -rf "${screens:?}/$screen"
    mkdir -p "$screens/$screen"
    cp -a "$template" "$screens/$screen/prefix"
    echo "$zib_xvfb_display" >"$screens/$screen/display"
    zib_on_exit "rm -f '$screens/$screen/display'"   # the screen is gone with the command
    # A server that stays for the whole run, and Wine's helper processes started by a
    # throwaway program: started by the first test they would hold its output pipe open.
    WINEPREFIX="$screens/$screen/prefix" wineserver -p
    zib_on_exit "WINEPREFIX='$screens/$screen/prefix' wineserver -k 2>/dev/null || true"
    WINEPREFIX="$screens/$screen/prefix" DISPLAY="$zib_xvfb_display" wine cmd /c exit \
      >/dev/null 2>&1 </dev/null
  done
}

# nlohmann/json for the score list's tests: headers only, so Debian's own package serves the
# Windows build too, copied with its CMake package into the Tcl/Tk cache where the toolchain file
# looks for packages.
zib_windows_json() {
  [ -f "$zib_windows_tcltk/.json-complete" ] && return 0
  mkdir -p "$zib_windows_tcltk/include" "$zib_windows_tcltk/share/cmake"
  cp -a /usr/include/nlohmann "$zib_windows_tcltk/include/"
  cp -a /usr/share/cmake/nlohmann_json "$zib_windows_tcltk/share/cmake/"
  touch "$zib_windows_tcltk/.json-complete"
}
