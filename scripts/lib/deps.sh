# Sourced by the project's commands: the Debian packages they need, and the build.

# What building and running the programs needs.
zib_program_packages=(
  cmake ninja-build g++          # the build
  tcl-dev tk-dev                 # the toolkit the module runs on
)
# What building the Debian packages needs besides (scripts/package).
zib_package_packages=(
  dpkg-dev                       # dpkg-shlibdeps: the packages' run-time dependencies
)
# What drawing the icons needs besides (scripts/icon): icotool gathers the Windows icons.
zib_icon_packages=(
  icoutils
)
# What the tests need besides.
zib_test_packages=(
  libgtest-dev libx11-dev libxtst-dev  # the tests, and real clicks into the game's window
  libtk-img xvfb xauth           # pixels read back, and a virtual X server for the tests
  libxdamage-dev                 # watching the Windows programs' windows change under Wine
  clang libclang-rt-14-dev       # the fuzz target of the game log reader
  pkg-config                     # the test that builds a program against the installed module
  librsvg2-bin ghostscript libxml2-utils  # saved pictures rendered and parsed
  zlib1g-dev                     # the grader's own PNG of the window
  nlohmann-json3-dev python3     # the score list's JSON read back, its games checked by Python
  python3-jsonschema chromium    # the class reports checked against their schemas, the
                                 # teacher's page in a real browser
  bubblewrap                     # the sandbox the grader runs each learner's program in
  "${zib_package_packages[@]}"   # the package tests: build, check with lintian, validate the
  lintian desktop-file-utils     # menu entry
  doxygen                        # the reference of the module, built without a warning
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

# Runs a command when the calling script ends: what was started last is stopped first (a Wine
# server before the virtual X server it draws on).
zib_exit_commands=()
zib_on_exit() {
  zib_exit_commands=("$1" "${zib_exit_commands[@]}")
  trap 'for zib_exit_command in "${zib_exit_commands[@]}"; do eval "$zib_exit_command"; done' EXIT
}

# Runs a command as a stage of a longer one and says on standard error what it took: the
# wall-clock time and the processor time (user and system) of everything it started and waited
# for, so that a run's record shows where its time went.
zib_stage() {
  local name=$1 start=$SECONDS before
  shift
  zib_children_cpu
  before=$zib_cpu
  "$@"
  zib_children_cpu
  echo "stage $name: $((SECONDS - start)) s, $((zib_cpu - before)) processor s" >&2
}

# Sets zib_cpu to the processor seconds of this shell's ended children so far. The shell's
# `times` counts them, and only in this shell itself: not in a command substitution.
zib_children_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  zib_cpu=$(awk 'NR == 2 {
                   for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
                   printf "%d\n", total + 0.5
                 }' "$file")
  rm -f "$file"
}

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
