# ---------------------------------------------------------------------------
# Fuzzing the log reader. libFuzzer comes with clang, not with g++, so the
# fuzz target is compiled by clang++ directly from the reader's sources.
# Included by blokwerk/CMakeLists.txt: paths are those of blokwerk/. Without
# clang++ and its libFuzzer runtime there is no fuzz target, and a status
# line says why.
# ---------------------------------------------------------------------------
find_program(BLOKWERK_CLANGXX NAMES clang++ clang++-14)
if(NOT BLOKWERK_CLANGXX)
  message(STATUS
    "No fuzz target for the game log reader: it needs clang++ with libFuzzer "
    "(Debian packages: clang, libclang-rt-14-dev).")
  return()
endif()

set(BLOKWERK_FUZZ_FLAGS
  -std=c++20 -g -O1 ${ZIB_WARNING_FLAGS}
  -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all)

# Find out at configure time whether clang++ has its libFuzzer runtime.
set(_probe_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe)
file(MAKE_DIRECTORY ${_probe_dir})
file(WRITE ${_probe_dir}/probe.cpp
  "#include <cstddef>\n#include <cstdint>\n"
  "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
execute_process(
  COMMAND ${BLOKWERK_CLANGXX} ${BLOKWERK_FUZZ_FLAGS} probe.cpp -o probe
  WORKING_DIRECTORY ${_probe_dir}
  RESULT_VARIABLE _probe_ergebnis
  OUTPUT_VARIABLE _probe_ausgabe
  ERROR_VARIABLE _probe_ausgabe)
if(NOT _probe_ergebnis EQUAL 0)
  message(STATUS
    "No fuzz target for the game log reader: ${BLOKWERK_CLANGXX} cannot build a "
    "libFuzzer target (Debian package: libclang-rt-14-dev).")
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
