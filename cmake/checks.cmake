# The project's checks: tests and benchmarks. CTest's BUILD_TESTING switches them; what they
# need beyond the toolkit (GoogleTest, the X11 and XTest headers, a JSON parser and Python for
# the score list's tests) is looked for only then, and its absence leaves the module and the
# programs buildable.
set(ZIB_TESTS OFF)
if(ZIB_TOP_LEVEL)
  include(CTest)
  if(BUILD_TESTING)
    find_package(GTest)
    find_package(X11)
    if(GTest_FOUND AND X11_FOUND AND X11_Xtst_FOUND)
      include(GoogleTest)
      set(ZIB_TESTS ON)
      find_package(nlohmann_json 3 QUIET)
      # The system's own Python first: a version manager's shim in PATH starts slowly.
      find_program(ZIB_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
      find_program(ZIB_PYTHON3 python3)
    else()
      message(STATUS "Tests are not built: they need GoogleTest and the X11 and XTest headers "
                     "(Debian packages: libgtest-dev libx11-dev libxtst-dev).")
    endif()
  endif()
endif()

# Benchmarks compare the module with plain Tcl/Tk; built with the checks, run by scripts/bench.
option(ZIB_BUILD_BENCHMARKS "Build the benchmark programs zib-bench and blokwerk-bench" ${ZIB_TESTS})
