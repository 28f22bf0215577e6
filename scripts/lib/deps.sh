# Sourced by the project's commands: makes sure the Debian packages for building and testing
# are installed. As root it installs what is missing; otherwise it names the command to run.
zib_packages=(
  cmake ninja-build g++          # the build
  tcl-dev tk-dev                 # the toolkit the module runs on
  libgtest-dev libx11-dev libxtst-dev  # the tests, and real clicks into the game's window
  libtk-img xvfb xauth           # pixels read back, and a virtual X server for the tests
  clang libclang-rt-14-dev       # the fuzz target of the game log reader
)

zib_install_missing() {
  local missing=() package
  for package in "${zib_packages[@]}"; do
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

# Configures (once) and builds the whole project into build/.
zib_build() {
  local top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  [ -f "$top/build/build.ninja" ] || cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
  cmake --build "$top/build" -j 2
}
