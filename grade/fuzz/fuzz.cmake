# ---------------------------------------------------------------------------
# Fuzzing what the grader reads from outside: a drawing file (compare's reader, and what
# compare then does with the drawing) and a grading plan's text (GradingPlan::fromText, the
# module's reading of the switch). libFuzzer comes with clang, not with g++, so the targets are
# compiled by clang++ directly from their sources (cmake/fuzzing.cmake finds it). Included by
# grade/CMakeLists.txt: paths are those of grade/.
# ---------------------------------------------------------------------------
zib_fuzzing_compiler(ZIB_GRADE_CLANGXX ZIB_GRADE_FUZZ_FLAGS "the grader's readers")
if(NOT ZIB_GRADE_CLANGXX)
  return()
endif()

set(_grade_src ${CMAKE_CURRENT_SOURCE_DIR}/src)
set(_targets)
# zib_grade_fuzz_target(<name> <dictionary> <runs> SOURCES...): built, and run as a test with a
# fixed number of inputs from seeds in fuzz/<name>/, new inputs going to the build tree.
function(zib_grade_fuzz_target name dictionary runs)
  set(target ${CMAKE_CURRENT_BINARY_DIR}/zib_grade_${name}_fuzzer)
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${ZIB_GRADE_CLANGXX} ${ZIB_GRADE_FUZZ_FLAGS}
            -I${_grade_src} -I${PROJECT_SOURCE_DIR}/zib/include
            ${ARGN} -o ${target}
    DEPENDS ${ARGN}
    IMPLICIT_DEPENDS CXX ${ARGN}
    COMMENT "Building the ${name} fuzz target with clang++"
    VERBATIM)
  add_custom_target(zib_grade_${name}_fuzz ALL DEPENDS ${target})

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/fuzz_corpus_${name})
  set(findings ${CMAKE_CURRENT_BINARY_DIR}/fuzz_findings_${name})
  file(MAKE_DIRECTORY ${findings})
  # The corpus starts empty every time: the run stays as long as its fixed number of inputs.
  add_test(NAME zib_grade_${name}_fuzz
    COMMAND sh -c "rm -rf \"$1\" && mkdir \"$1\" && shift && exec \"$@\"" fuzz ${corpus}
            ${target} -runs=${runs} -seed=1 -max_len=4096 -rss_limit_mb=1024 -timeout=10
            -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${dictionary}
            -artifact_prefix=${findings}/
            ${corpus} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name})
  set_tests_properties(zib_grade_${name}_fuzz PROPERTIES TIMEOUT 300)
endfunction()

zib_grade_fuzz_target(drawing drawing.dict 100000
  ${ZIB_GRADE_READER_SOURCES}
  ${ZIB_GRADE_COMPARE_SOURCES}
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/drawing_fuzz.cpp)
zib_grade_fuzz_target(plan plan.dict 200000
  ${PROJECT_SOURCE_DIR}/zib/src/grading_plan.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/plan_fuzz.cpp)
