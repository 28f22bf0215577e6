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
    # The screens that test programs take one each (RESOURCE_GROUPS screens:1 in
    # test_discovery.cmake), so that CTest runs at most this many side by side; scripts/test
    # starts them (scripts/lib/windows_tests.sh).
    set(ZIB_WINE_SCREEN_COUNT 4 CACHE STRING
        "How many Windows test programs run side by side under Wine, each on a screen of its own")
    set(screens)
    math(EXPR last "${ZIB_WINE_SCREEN_COUNT} - 1")
    foreach(screen RANGE 0 ${last})
      list(APPEND screens "{\"id\": \"${screen}\", \"slots\": 1}")
    endforeach()
    list(JOIN screens ", " screens)
    file(WRITE "${ZIB_WINE_SCREENS}/resources.json"
         "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"screens\": [${screens}]}]}\n")
    set(CTEST_RESOURCE_SPEC_FILE "${ZIB_WINE_SCREENS}/resources.json")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test-run.in
                   ${PROJECT_BINARY_DIR}/wine-test-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-test-run)
  endif()
endif()
