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

# One Wine server and prefix for the Windows build's whole test run, apart from the prefix of
# the package tests (whose windows are watched as X windows of their own): Wine's windows live
# inside one virtual desktop window. Without a window manager on the virtual X server, Wine
# waits up to two seconds for every top-level window it takes down, which made a test with a
# window cost about 2.5 s; inside a virtual desktop it costs well under one.
zib_windows_tests_wine_start() {
  zib_wine_environment
  export WINEPREFIX="$zib_windows_build/wine-prefix"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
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
