# What the Windows build itself brings to the checks of the download and the MSI package under
# Wine (packaging/windows/tests/CMakeLists.txt runs those from the Linux build), and its own test
# of the programs' resources, run under Wine with the rest of its suite.

# Starts a windowed program from a console as Windows does (see its source).
add_executable(zib_console_starter ${CMAKE_CURRENT_LIST_DIR}/console_starter.cpp)

# Reads start menu links, starts them as a click does, lists installed products.
add_executable(zib_installation_probe ${CMAKE_CURRENT_LIST_DIR}/installation_probe.cpp)
target_link_options(zib_installation_probe PRIVATE -municode)  # wmain: the arguments in UTF-16
target_link_libraries(zib_installation_probe PRIVATE ole32 uuid shell32 msi)

add_executable(zib_windows_resources_tests ${CMAKE_CURRENT_LIST_DIR}/resources_test_windows.cpp)
target_link_libraries(zib_windows_resources_tests PRIVATE GTest::gtest_main version)
math(EXPR zib_version_ms "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}"
     OUTPUT_FORMAT HEXADECIMAL)
target_compile_definitions(zib_windows_resources_tests PRIVATE
  ZIB_GAME_PROGRAM="$<TARGET_FILE:blokwerk>"
  ZIB_DEMO_PROGRAM="$<TARGET_FILE:zib-demo>"
  ZIB_SCORES_PROGRAM="$<TARGET_FILE:blokwerk-bestenliste>"
  ZIB_GAME_ICON="${PROJECT_SOURCE_DIR}/packaging/icons/blokwerk.ico"
  ZIB_DEMO_ICON="${PROJECT_SOURCE_DIR}/packaging/icons/zib-demo.ico"
  ZIB_VERSION="${PROJECT_VERSION}"
  ZIB_VERSION_MS=${zib_version_ms}u)
add_dependencies(zib_windows_resources_tests blokwerk zib-demo blokwerk-bestenliste)
zib_discover_tests(zib_windows_resources_tests)
