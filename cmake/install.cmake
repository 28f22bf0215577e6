# What `cmake --install` puts where (GNUInstallDirs): the public headers, the two libraries of
# the module, the programs, a CMake package with the imported target zib::zib, and zib.pc.
include(CMakePackageConfigHelpers)

set(ZIB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zib)

install(DIRECTORY zib/include/zib zib/tk/include/zib DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zib zib_tk EXPORT zibTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT zibTargets NAMESPACE zib:: DESTINATION ${ZIB_CMAKE_DIR})

configure_package_config_file(cmake/zibConfig.cmake.in ${PROJECT_BINARY_DIR}/zibConfig.cmake
                              INSTALL_DESTINATION ${ZIB_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zibConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zibConfig.cmake ${PROJECT_BINARY_DIR}/zibConfigVersion.cmake
        DESTINATION ${ZIB_CMAKE_DIR})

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
install(FILES ${PROJECT_BINARY_DIR}/zib.pc DESTINATION ${ZIB_PC_DIR})

# The programs; with what they need to run on Windows, they make the player's download
# (`cmake --install --component player`).
install(TARGETS zib-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)
foreach(program blokwerk blokwerk-bestenliste)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)
  endif()
endforeach()
if(WIN32)
  include(cmake/windows_runtime.cmake)
endif()
