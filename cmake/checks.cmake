# The project's checks: tests and benchmarks. CTest's BUILD_TESTING switches them; what they
# need beyond the toolkit (GoogleTest, the X11 and XTest headers) is looked for only then, and
# its absence leaves the module and the programs buildable.
set(ZIB_TESTS OFF)
if(ZIB_TOP_LEVEL)
  include(CTest)
  if(BUILD_TESTING)
    find_package(GTest)
    find_package(X11)
    if(GTest_FOUND AND X11_FOUND AND X11_Xtst_FOUND)
      include(GoogleTest)
      set(ZIB_TESTS ON)
    else()
      message(STATUS "Tests are not built: they need GoogleTest and the X11 and XTest headers "
                     "(Debian packages: libgtest-dev libx11-dev libxtst-dev).")
    endif()
  endif()
endif()

# Benchmarks compare the module with plain Tcl/Tk; built with the checks, run by scripts/bench.
option(ZIB_BUILD_BENCHMARKS "Build the benchmark programs zib-bench and blokwerk-bench" ${ZIB_TESTS})
