# ---------------------------------------------------------------------------
# Fuzzing the log reader. libFuzzer comes with clang, not with g++, so the
# fuzz target is compiled by clang++ directly from the reader's sources
# (cmake/fuzzing.cmake finds it). Included by blokwerk/CMakeLists.txt: paths
# are those of blokwerk/.
# ---------------------------------------------------------------------------
zib_fuzzing_compiler(BLOKWERK_CLANGXX BLOKWERK_FUZZ_FLAGS "the game log reader")
if(NOT BLOKWERK_CLANGXX)
  return()
endif()

set(BLOKWERK_FUZZ_ZIEL ${CMAKE_CURRENT_BINARY_DIR}/blokwerk_log_fuzzer)
set(BLOKWERK_FUZZ_QUELLEN
  ${BLOKWERK_LOG_FORMAT_QUELLEN}
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/logformat_fuzz.cpp)
add_custom_command(
  OUTPUT ${BLOKWERK_FUZZ_ZIEL}
  COMMAND ${BLOKWERK_CLANGXX} ${BLOKWERK_FUZZ_FLAGS}
          -I${CMAKE_CURRENT_SOURCE_DIR}/include
          ${BLOKWERK_FUZZ_QUELLEN} -o ${BLOKWERK_FUZZ_ZIEL}
  DEPENDS ${BLOKWERK_FUZZ_QUELLEN} ${BLOKWERK_LOG_FORMAT_KOEPFE}
  COMMENT "Building the log reader fuzz target with clang++"
  VERBATIM)
add_custom_target(blokwerk_log_fuzz ALL DEPENDS ${BLOKWERK_FUZZ_ZIEL})

# New inputs go to a corpus in the build tree; the seeds in the source tree
# stay untouched.
set(BLOKWERK_FUZZ_KORPUS ${CMAKE_CURRENT_BINARY_DIR}/fuzz_korpus)
set(BLOKWERK_FUZZ_FUNDE ${CMAKE_CURRENT_BINARY_DIR}/fuzz_funde)
file(MAKE_DIRECTORY ${BLOKWERK_FUZZ_KORPUS} ${BLOKWERK_FUZZ_FUNDE})
add_test(NAME blokwerk_log_fuzz
  COMMAND ${BLOKWERK_FUZZ_ZIEL}
          -runs=200000 -seed=1 -max_len=4096 -rss_limit_mb=1024 -timeout=10
          -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/logformat.dict
          -artifact_prefix=${BLOKWERK_FUZZ_FUNDE}/
          ${BLOKWERK_FUZZ_KORPUS} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/korpus)
set_tests_properties(blokwerk_log_fuzz PROPERTIES TIMEOUT 300)
