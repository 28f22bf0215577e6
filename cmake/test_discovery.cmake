# How the project's GoogleTest programs become CTest tests, on both platforms.
#
# On Linux every case is a test of its own (one process per case, so each makes its own pool).
# Under Wine starting a process costs seconds while a case costs well under one, so there each
# program is one test that runs all its cases in one process (or a few parts, below); its
# output names each case.

# Under Wine the longest programs are cut into parts that run side by side, each part under
# a minute and a half on a screen of its own (each program's time on four busy screens, its
# parts added up: the game's 210 s, the examples' 105 s, the agents' 75 s, the pool's 45 s,
# the listening's 30 s, the null-character refusals' and the dialogs' 20 s).
set(ZIB_WINE_PARTS_blokwerk_spiel_tests 4)
set(ZIB_WINE_PARTS_zib_examples_tests 2)
set(ZIB_WINE_PARTS_zib_pool_tests 3)
set(ZIB_WINE_PARTS_zib_agent_tests 3)
set(ZIB_WINE_PARTS_zib_listen_tests 2)
set(ZIB_WINE_PARTS_zib_dialog_tests 2)
set(ZIB_WINE_PARTS_zib_nul_refusal_tests 2)

set(ZIB_THIS_PLATFORM linux)
if(WIN32)
  set(ZIB_THIS_PLATFORM windows)
endif()

# zib_only_on(<linux|windows> <test program> <pattern> <reason>): the cases of the program that
# the GoogleTest filter pattern matches ("Suite.Case", "*" for any text) are about that platform
# only (see platform_tests.cmake).
function(zib_only_on platform program pattern reason)
  if(NOT platform STREQUAL ZIB_THIS_PLATFORM)
    set_property(GLOBAL APPEND PROPERTY ZIB_OTHER_PLATFORM_PATTERNS_${program} "${pattern}")
    set_property(GLOBAL PROPERTY ZIB_OTHER_PLATFORM_LABEL "${platform}-only")
  endif()
endfunction()

# zib_discover_tests(<program> [SCREEN] [TIMEOUT <seconds>]): the program's cases as tests.
# SCREEN: the tests show windows, and windows of parallel tests would overlap on one screen
# and spoil pixel read-backs and the keyboard focus: they take turns on the screen. (Under
# Wine every program has a screen to itself.)
function(zib_discover_tests program)
  cmake_parse_arguments(arg "SCREEN" "TIMEOUT" "" ${ARGN})
  set(properties)
  if(arg_SCREEN)
    list(APPEND properties RESOURCE_LOCK x_screen)
  endif()
  get_property(patterns GLOBAL PROPERTY ZIB_OTHER_PLATFORM_PATTERNS_${program})
  get_property(label GLOBAL PROPERTY ZIB_OTHER_PLATFORM_LABEL)

  if(WIN32)
    set(filter "*")
    if(patterns)
      list(JOIN patterns ":" excluded)
      set(filter "*-${excluded}")
    endif()
    # Every program takes a screen of the run's own (cmake/wine-test-run.in), so that programs
    # run side by side. A long one is cut into parts that do too: GoogleTest's sharding gives
    # part i of n every n-th case.
    set(parts 1)
    if(DEFINED ZIB_WINE_PARTS_${program})
      set(parts ${ZIB_WINE_PARTS_${program}})
    endif()
    foreach(part RANGE 1 ${parts})
      set(name ${program})
      if(parts GREATER 1)
        set(name ${program}-${part}-of-${parts})
      endif()
      math(EXPR index "${part} - 1")
      add_test(NAME ${name} COMMAND ${program} --gtest_filter=${filter})
      # One process runs every case of its part: the time allowed is the cases' together. The
      # programs cut into the most parts are the longest: CTest starts them first (until its
      # own record of earlier runs knows better), so that no long part starts last.
      set_tests_properties(${name} PROPERTIES TIMEOUT 900 RESOURCE_GROUPS screens:1 COST ${parts}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${parts};GTEST_SHARD_INDEX=${index}")
    endforeach()
    return()
  endif()

  if(arg_TIMEOUT)
    list(APPEND properties TIMEOUT ${arg_TIMEOUT})
  endif()
  gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  # Read by CTest after the discovered tests: those of the other platform are not run.
  set(content "")
  foreach(pattern IN LISTS patterns)
    string(REGEX REPLACE "([.+()^$|\\[\\]])" "\\\\\\1" regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    string(APPEND content
      "foreach(zib_test IN LISTS ${program}_TESTS)\n"
      "  if(zib_test MATCHES \"^${regex}$\")\n"
      "    set_tests_properties(\"\${zib_test}\" PROPERTIES DISABLED TRUE LABELS ${label})\n"
      "  endif()\n"
      "endforeach()\n")
  endforeach()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${program}_platform.cmake")
  file(WRITE "${script}" "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
