# The Windows build's tests run here under Wine: CTest starts every test program, and the
# discovery of its cases, through a small script that runs it with Wine (the emulator setting).
# It replaces the toolchain's plain `wine`, which would not find the Tcl/Tk DLLs.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  find_program(ZIB_WINE wine)
  find_file(ZIB_TCL_DLL NAMES tcl86t.dll tcl86.dll PATH_SUFFIXES bin)
  if(NOT ZIB_WINE OR NOT ZIB_TCL_DLL)
    message(STATUS "The Windows tests cannot run here: they need Wine and the Windows Tcl/Tk "
                   "DLLs (wine: ${ZIB_WINE}, Tcl: ${ZIB_TCL_DLL}).")
  else()
    get_filename_component(ZIB_WINE_DLL_DIR "${ZIB_TCL_DLL}" DIRECTORY)
    set(ZIB_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine-prefix")
    set(ZIB_WINE_SCREENS "${PROJECT_BINARY_DIR}/screens")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test-run.in
                   ${PROJECT_BINARY_DIR}/wine-test-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-test-run)
  endif()
endif()
