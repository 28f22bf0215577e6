# The project's checks: tests and benchmarks. CTest's BUILD_TESTING switches them; what they
# need beyond the toolkit (GoogleTest, a JSON parser and Python for the score list's tests) is
# looked for only then, and its absence leaves the module and the programs buildable. On X11 the
# test support speaks to the X server itself (close requests, real clicks); on Windows it uses
# the system's own calls, so GoogleTest is all it needs.
#
# Off unless asked for (scripts/test does): whoever builds by hand to install gets what is
# installed, not a hundred test sources on top.
set(ZIB_TESTS OFF)
if(ZIB_TOP_LEVEL)
  option(BUILD_TESTING "Build the tests and benchmarks" OFF)
  include(CTest)
  if(BUILD_TESTING)
    find_package(GTest)
    if(WIN32)
      set(ZIB_TEST_PLATFORM_FOUND ON)
      set(ZIB_TEST_PLATFORM_NEEDS "GoogleTest built for Windows in the toolchain's search path")
    else()
      find_package(X11)
      set(ZIB_TEST_PLATFORM_FOUND ${X11_Xtst_FOUND})
      set(ZIB_TEST_PLATFORM_NEEDS "GoogleTest and the X11 and XTest headers "
                                  "(Debian packages: libgtest-dev libx11-dev libxtst-dev)")
    endif()
    if(GTest_FOUND AND ZIB_TEST_PLATFORM_FOUND)
      include(GoogleTest)
      include(${CMAKE_CURRENT_LIST_DIR}/test_discovery.cmake)
      include(${CMAKE_CURRENT_LIST_DIR}/platform_tests.cmake)
      include(${CMAKE_CURRENT_LIST_DIR}/wine_tests.cmake)
      set(ZIB_TESTS ON)
      find_package(nlohmann_json 3 QUIET)
      # The system's own Python first: a version manager's shim in PATH starts slowly.
      find_program(ZIB_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
      find_program(ZIB_PYTHON3 python3)
    else()
      string(CONCAT _zib_needs ${ZIB_TEST_PLATFORM_NEEDS})
      message(STATUS "Tests are not built: they need ${_zib_needs}.")
    endif()
  endif()
endif()

# Benchmarks compare the module with plain Tcl/Tk; built with the checks, run by scripts/bench.
option(ZIB_BUILD_BENCHMARKS "Build the benchmark programs zib-bench and blokwerk-bench" ${ZIB_TESTS})
