# Warnings for the project's own code. They become errors only where the project's own checks
# ask for it (the test command sets ZIB_WERROR): another compiler, or another version, may warn
# about code that is fine, and that must not stop someone who only wants to build.
option(ZIB_WERROR "Treat warnings in the project's own code as errors" OFF)

if(MSVC)
  set(ZIB_WARNING_FLAGS /W4)
  set(ZIB_WERROR_FLAG /WX)
else()
  set(ZIB_WARNING_FLAGS -Wall -Wextra -Wpedantic)
  set(ZIB_WERROR_FLAG -Werror)
endif()
if(ZIB_WERROR)
  list(APPEND ZIB_WARNING_FLAGS ${ZIB_WERROR_FLAG})
endif()
add_compile_options(${ZIB_WARNING_FLAGS})

# g++ 12 at -O3 (the Windows build's Release) warns that a literal joined to a temporary
# std::string copies between overlapping buffers of exabytes: a false alarm of the compiler's
# own string code, not of ours (GCC bug 105329). Only for g++ itself: clang++, which compiles
# the fuzz targets with the flags above, knows no such warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
