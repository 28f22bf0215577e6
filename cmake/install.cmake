# What `cmake --install` puts where (GNUInstallDirs): the public headers, the two libraries of
# the module, the programs, a CMake package with the imported target zib::zib, and zib.pc.
include(CMakePackageConfigHelpers)

set(ZIB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zib)

install(DIRECTORY zib/include/zib zib/tk/include/zib DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT zib-dev)
# g++ reads a precompiled zib.hpp in a tenth of the time the headers take: the install makes one
# for the flags zib.pc gives (cmake/install_precompiled_header.cmake). clang++ takes a
# precompiled header only when it is named on the command line, so there is none for it;
# CMake projects get theirs from zib::zib (zibConfig.cmake).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_CROSSCOMPILING)
  install(CODE "set(ZIB_PCH_COMPILER [[${CMAKE_CXX_COMPILER}]])
                set(ZIB_PCH_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
                set(ZIB_PCH_WORK [[${PROJECT_BINARY_DIR}/precompiled_header]])"
          COMPONENT zib-dev)
  install(SCRIPT cmake/install_precompiled_header.cmake COMPONENT zib-dev)
endif()
install(TARGETS zib zib_tk EXPORT zibTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT zib-dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT zib-dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zib-dev)
install(EXPORT zibTargets NAMESPACE zib:: DESTINATION ${ZIB_CMAKE_DIR} COMPONENT zib-dev)

configure_package_config_file(cmake/zibConfig.cmake.in ${PROJECT_BINARY_DIR}/zibConfig.cmake
                              INSTALL_DESTINATION ${ZIB_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zibConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zibConfig.cmake ${PROJECT_BINARY_DIR}/zibConfigVersion.cmake
        DESTINATION ${ZIB_CMAKE_DIR} COMPONENT zib-dev)

# zib.pc names its folders relative to its own place, so an install moved with
# `cmake --install --prefix` stays usable.
set(ZIB_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ZIB_PC_TO_PREFIX /prefix/${ZIB_PC_DIR} /prefix)
foreach(dir INCLUDEDIR LIBDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(ZIB_PC_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(ZIB_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(cmake/zib.pc.in ${PROJECT_BINARY_DIR}/zib.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zib.pc DESTINATION ${ZIB_PC_DIR} COMPONENT zib-dev)

# The programs. On Windows they make, with what they need to run there, the player's download
# (`cmake --install --component player`); elsewhere they are the game's package.
if(WIN32)
  set(ZIB_PROGRAMS_COMPONENT player)
else()
  set(ZIB_PROGRAMS_COMPONENT blokwerk)
endif()
install(TARGETS zib-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT ${ZIB_PROGRAMS_COMPONENT})
foreach(program blokwerk blokwerk-bestenliste)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT ${ZIB_PROGRAMS_COMPONENT})
  endif()
endforeach()
if(WIN32)
  include(cmake/windows_runtime.cmake)
endif()
