# Sourced by the project's commands: the Debian packages they need, and the build.

# What building and running the programs needs.
zib_program_packages=(
  cmake ninja-build g++          # the build
  tcl-dev tk-dev                 # the toolkit the module runs on
)
# What the tests need besides.
zib_test_packages=(
  libgtest-dev libx11-dev libxtst-dev  # the tests, and real clicks into the game's window
  libtk-img xvfb xauth           # pixels read back, and a virtual X server for the tests
  libxdamage-dev                 # watching the Windows programs' windows change under Wine
  clang libclang-rt-14-dev       # the fuzz target of the game log reader
  pkg-config                     # the test that builds a program against the installed module
)

# Makes sure the named packages are installed: as root it installs what is missing;
# otherwise it names the command to run and stops.
zib_install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Some packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

zib_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Configures build/ with the given settings.
zib_configure() {
  cmake -S "$zib_top" -B "$zib_top/build" -G Ninja "$@"
}

# The same, but only when build/ is not configured yet: a folder that scripts/test configured
# keeps its settings.
zib_configure_once() {
  [ -f "$zib_top/build/build.ninja" ] || zib_configure "$@"
}

# Builds the given targets in build/ (all of them when none is named).
zib_build() {
  local targets=()
  (($# > 0)) && targets=(--target "$@")
  cmake --build "$zib_top/build" -j 2 "${targets[@]}"
}
