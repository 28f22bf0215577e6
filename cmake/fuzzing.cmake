# libFuzzer targets: libFuzzer comes with clang, not with g++, so fuzz targets are compiled by
# clang++ directly. zib_fuzzing_compiler(<compiler var> <flags var> <what for>) finds clang++
# with its libFuzzer runtime and gives it and the flags of every fuzz target (AddressSanitizer,
# UndefinedBehaviorSanitizer with float-cast-overflow, every finding fatal); without them the
# compiler variable stays empty and a status line says why.
function(zib_fuzzing_compiler compiler_var flags_var what)
  set(${compiler_var} "" PARENT_SCOPE)
  find_program(ZIB_CLANGXX NAMES clang++ clang++-14)
  if(NOT ZIB_CLANGXX)
    message(STATUS "No fuzz target for ${what}: it needs clang++ with libFuzzer "
                   "(Debian packages: clang, libclang-rt-14-dev).")
    return()
  endif()
  set(flags -std=c++20 -g -O1 ${ZIB_WARNING_FLAGS}
      -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all)

  # Whether clang++ has its libFuzzer runtime, asked once per configure run.
  get_property(probed GLOBAL PROPERTY ZIB_CLANG_PROBED)
  if(NOT probed)
    set(probe_dir ${PROJECT_BINARY_DIR}/fuzz_probe)
    file(MAKE_DIRECTORY ${probe_dir})
    file(WRITE ${probe_dir}/probe.cpp
      "#include <cstddef>\n#include <cstdint>\n"
      "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
    execute_process(
      COMMAND ${ZIB_CLANGXX} ${flags} probe.cpp -o probe
      WORKING_DIRECTORY ${probe_dir}
      RESULT_VARIABLE probe_result
      OUTPUT_QUIET ERROR_QUIET)
    set_property(GLOBAL PROPERTY ZIB_CLANG_PROBED ON)
    if(probe_result EQUAL 0)
      set_property(GLOBAL PROPERTY ZIB_CLANG_HAS_LIBFUZZER ON)
    endif()
  endif()
  get_property(ZIB_CLANG_HAS_LIBFUZZER GLOBAL PROPERTY ZIB_CLANG_HAS_LIBFUZZER)
  if(NOT ZIB_CLANG_HAS_LIBFUZZER)
    message(STATUS "No fuzz target for ${what}: ${ZIB_CLANGXX} cannot build a libFuzzer "
                   "target (Debian package: libclang-rt-14-dev).")
    return()
  endif()
  set(${compiler_var} ${ZIB_CLANGXX} PARENT_SCOPE)
  set(${flags_var} ${flags} PARENT_SCOPE)
endfunction()
