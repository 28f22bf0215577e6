# Sourced by the commands that build or run the Windows programs: where the Windows build
# lives, and Wine set up so that it runs there quietly and quickly.

zib_windows_packages=(
  cmake ninja-build make
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix  # the cross compilers
  dpkg-dev xz-utils              # Tcl/Tk for Windows from Debian's own source packages
  wine wine64                    # running the Windows programs here
  wixl                           # the computer room's MSI package (from msitools)
)

zib_windows_dir="$zib_top/build-windows"
zib_windows_build="$zib_windows_dir/project"
zib_windows_tcltk="$zib_windows_dir/tcltk"

# The version of the configured Windows build.
zib_windows_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$zib_windows_build/CMakeCache.txt"
}

# The player's download of the configured Windows build: its name carries the version.
zib_windows_package() {
  echo "$zib_windows_dir/Blokwerk-$(zib_windows_version)-windows-x64.zip"
}

# The computer room's package of the same build, beside the download.
zib_windows_msi() {
  echo "$zib_windows_dir/Blokwerk-$(zib_windows_version)-x64.msi"
}

# The Wine environment of the Windows builds: a prefix of its own inside the build folder, no
# dialog offering to install .NET or a browser engine, and no debug chatter on standard error.
zib_wine_environment() {
  export WINEPREFIX="$zib_windows_dir/wineprefix"
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=-all
}

# Starts a persistent wineserver, so that every program does not pay Wine's start-up again, and
# lets a throwaway program finish Wine's first-start work: the helper processes that it leaves
# behind would otherwise hold the output pipe of the first real program (and of CTest) open.
zib_wine_start() {
  zib_wine_environment
  mkdir -p "$WINEPREFIX"
  # A server that is still running for this prefix (the package test, run by hand, starts one
  # that stays) serves as well; wineserver then refuses with status 2.
  wineserver -p || [ $? -eq 2 ]
  wine cmd /c exit >/dev/null 2>&1 </dev/null
}

zib_wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
}
