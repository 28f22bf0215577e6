# Run by `cmake --install` (component zib-dev): precompiles the installed zib/zib.hpp into
# zib/zib.hpp.gch beside it, with the flags zib.pc gives (`-std=c++20`, no optimisation, no
# debugging information). g++ takes the .gch instead of reading the headers whenever a program
# includes "zib/zib.hpp" before anything else and is compiled with the same flags; with other
# flags (`-O2`, `-g`, another version of g++) it reads the headers as usual. Other compilers
# never look at it. Set by the install rule: ZIB_PCH_COMPILER, ZIB_PCH_INCLUDEDIR (relative to
# the prefix or absolute), ZIB_PCH_WORK (a folder of the build tree).
if(IS_ABSOLUTE "${ZIB_PCH_INCLUDEDIR}")
  set(zib_pch_dest "${ZIB_PCH_INCLUDEDIR}")
else()
  set(zib_pch_dest "${CMAKE_INSTALL_PREFIX}/${ZIB_PCH_INCLUDEDIR}")
endif()
# file(INSTALL) puts DESTDIR in front itself; the compiler reads the headers where they are now.
set(zib_pch_include "$ENV{DESTDIR}${zib_pch_dest}")
# The header is compiled through a file that includes it, as a program does: compiled as the
# main file itself, g++ would warn about its `#pragma once`. The .gch keeps the paths it read the
# headers by, which g++'s messages then show: they are relative to the include folder
# ("./zib/agent.hpp:278"), so that no path of the folder the install was made in (a package's
# staging folder) is kept.
# The file that includes it lies beside the headers only while it is compiled. Each install
# compiles in a folder of its own, named for where it installs: installs into other prefixes at
# the same time (the tests make several at once) never write the same .gch.
string(MD5 zib_pch_key "${zib_pch_include}")
set(ZIB_PCH_WORK "${ZIB_PCH_WORK}/${zib_pch_key}")
file(MAKE_DIRECTORY "${ZIB_PCH_WORK}")
set(zib_pch_source "${zib_pch_include}/zib-precompiled.hpp")
file(WRITE "${zib_pch_source}" "#include \"zib/zib.hpp\"\n")
get_filename_component(zib_pch_source_name "${zib_pch_source}" NAME)
execute_process(
  COMMAND "${ZIB_PCH_COMPILER}" -std=c++20 -x c++-header -I . "${zib_pch_source_name}"
          -o "${ZIB_PCH_WORK}/zib.hpp.gch"
  WORKING_DIRECTORY "${zib_pch_include}"
  RESULT_VARIABLE zib_pch_result)
file(REMOVE "${zib_pch_source}")
if(NOT zib_pch_result EQUAL 0)
  message(FATAL_ERROR "zib.hpp could not be precompiled (${zib_pch_result})")
endif()
file(INSTALL DESTINATION "${zib_pch_dest}/zib" TYPE FILE
     FILES "${ZIB_PCH_WORK}/zib.hpp.gch")
file(REMOVE_RECURSE "${ZIB_PCH_WORK}")
