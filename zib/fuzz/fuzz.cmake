# ---------------------------------------------------------------------------
# Fuzzing the module's interface. libFuzzer comes with clang, not with g++, so
# the target is compiled by clang++ directly, from the module's and the
# bridge's own sources. Included by zib/CMakeLists.txt with the tests.
# ---------------------------------------------------------------------------
if(WIN32)
  message(STATUS "No fuzz target for the module's interface: it drives Tk on an X display.")
  return()
endif()
zib_fuzzing_compiler(ZIB_FUZZ_CLANGXX ZIB_FUZZ_FLAGS "the module's interface")
if(NOT ZIB_FUZZ_CLANGXX)
  return()
endif()

set(_sources)
foreach(_target zib zib_tk)
  get_target_property(_target_sources ${_target} SOURCES)
  get_target_property(_target_dir ${_target} SOURCE_DIR)
  foreach(_source ${_target_sources})
    list(APPEND _sources ${_target_dir}/${_source})
  endforeach()
endforeach()
file(GLOB _fuzz_sources ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
list(APPEND _sources ${_fuzz_sources}
  # the window manager's close request, as the module's tests send it
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/window_system_posix.cpp)

set(_includes
  ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR}/tk/include
  ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/platform
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/support ${TCL_INCLUDE_PATH} ${TK_INCLUDE_PATH})
list(TRANSFORM _includes PREPEND -I)

# One object per source, so that a change compiles only what it touches.
set(_object_dir ${CMAKE_CURRENT_BINARY_DIR}/zib_api_fuzzer_objects)
file(MAKE_DIRECTORY ${_object_dir})
set(_objects)
foreach(_source ${_sources})
  file(RELATIVE_PATH _relative ${CMAKE_CURRENT_SOURCE_DIR} ${_source})
  string(REPLACE "/" "_" _stem ${_relative})
  set(_object ${_object_dir}/${_stem}.o)
  add_custom_command(
    OUTPUT ${_object}
    COMMAND ${ZIB_FUZZ_CLANGXX} ${ZIB_FUZZ_FLAGS} ${_includes}
            -MD -MF ${_object}.d -c ${_source} -o ${_object}
    DEPENDS ${_source}
    DEPFILE ${_object}.d
    COMMENT "Compiling ${_relative} for the interface fuzz target"
    VERBATIM)
  list(APPEND _objects ${_object})
endforeach()

set(ZIB_FUZZ_TARGET ${CMAKE_CURRENT_BINARY_DIR}/zib_api_fuzzer)
add_custom_command(
  OUTPUT ${ZIB_FUZZ_TARGET}
  COMMAND ${ZIB_FUZZ_CLANGXX} ${ZIB_FUZZ_FLAGS} ${_objects} -o ${ZIB_FUZZ_TARGET}
          ${TK_LIBRARY} ${TCL_LIBRARY} ${X11_X11_LIB} ${X11_Xtst_LIB}
  DEPENDS ${_objects}
  COMMENT "Linking the interface fuzz target with clang++"
  VERBATIM)
add_custom_target(zib_api_fuzz ALL DEPENDS ${ZIB_FUZZ_TARGET})

# New inputs go to a corpus in the build tree; the seeds in the source tree stay untouched.
set(ZIB_FUZZ_CORPUS ${CMAKE_CURRENT_BINARY_DIR}/fuzz_corpus)
set(ZIB_FUZZ_FINDINGS ${CMAKE_CURRENT_BINARY_DIR}/fuzz_findings)
file(MAKE_DIRECTORY ${ZIB_FUZZ_FINDINGS})
# The corpus starts empty every time: the run stays as long as its fixed number of programs.
add_test(NAME zib_api_fuzz
  COMMAND sh -c "rm -rf \"$1\" && mkdir \"$1\" && shift && exec \"$@\"" zib_api_fuzz
          ${ZIB_FUZZ_CORPUS} ${ZIB_FUZZ_TARGET}
          -runs=${ZIB_FUZZ_RUNS} -seed=1 -max_len=1024 -rss_limit_mb=2048 -timeout=20 -detect_leaks=0
          -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/api.dict
          -artifact_prefix=${ZIB_FUZZ_FINDINGS}/
          ${ZIB_FUZZ_CORPUS} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds)
set_tests_properties(zib_api_fuzz PROPERTIES TIMEOUT 300 RESOURCE_LOCK x_screen)
