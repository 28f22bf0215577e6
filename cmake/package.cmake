# Debian packages made by CPack from the install rules: `zib-dev` (the module for programmers)
# and `blokwerk` (the programs, with a menu entry, an icon and manual pages). scripts/package
# builds both; the package tests unpack them into a scratch root.
set(ZIB_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ZIB_PACKAGING_BINARY_DIR ${PROJECT_BINARY_DIR}/packaging)
set(ZIB_DEB_RELEASE 1)
set(ZIB_DEB_VERSION ${PROJECT_VERSION}-${ZIB_DEB_RELEASE})
set(ZIB_PACKAGE_MAINTAINER "zib and Blokwerk maintainers <maintainers@zib-blokwerk.example>"
    CACHE STRING "The Maintainer field of the Debian packages: name <address>")

# The programs of the game's package; the score list comes with it where it is built.
set(BLOKWERK_PACKAGE_PROGRAMS blokwerk zib-demo)
if(TARGET blokwerk-bestenliste)
  list(APPEND BLOKWERK_PACKAGE_PROGRAMS blokwerk-bestenliste)
endif()

# Debian wants manual pages and changelogs compressed, without a time stamp inside, so that the
# same sources give the same package.
# The output's folder is made by the command itself: Make, unlike Ninja, makes none for it.
find_program(ZIB_GZIP gzip REQUIRED)
function(zib_gzip_for_package source output)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${ZIB_GZIP} -9 -n -c ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
  set_property(GLOBAL APPEND PROPERTY ZIB_PACKAGE_FILES ${output})
endfunction()

foreach(program IN LISTS BLOKWERK_PACKAGE_PROGRAMS)
  set(page ${ZIB_PACKAGING_BINARY_DIR}/man/${program}.6.gz)
  zib_gzip_for_package(${ZIB_PACKAGING_DIR}/man/${program}.6 ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT blokwerk)
endforeach()

install(FILES ${ZIB_PACKAGING_DIR}/blokwerk.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT blokwerk)
foreach(size 48 256)
  install(FILES ${ZIB_PACKAGING_DIR}/icons/blokwerk-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
          RENAME blokwerk.png COMPONENT blokwerk)
endforeach()

file(GLOB ZIB_EXAMPLE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.cpp)
install(FILES ${ZIB_EXAMPLE_SOURCES}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zib-dev/examples COMPONENT zib-dev)

# Every package carries its copyright and changelog in its own documentation folder.
configure_file(${ZIB_PACKAGING_DIR}/changelog.Debian.in ${ZIB_PACKAGING_BINARY_DIR}/changelog.Debian
               @ONLY)
zib_gzip_for_package(${ZIB_PACKAGING_BINARY_DIR}/changelog.Debian
                     ${ZIB_PACKAGING_BINARY_DIR}/changelog.Debian.gz)
foreach(component zib-dev blokwerk)
  install(FILES ${ZIB_PACKAGING_DIR}/copyright ${ZIB_PACKAGING_BINARY_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${component} COMPONENT ${component})
endforeach()

get_property(zib_package_files GLOBAL PROPERTY ZIB_PACKAGE_FILES)
add_custom_target(zib_package_files ALL DEPENDS ${zib_package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zib-blokwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZIB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian wants them whatever the umask of the machine that builds the packages.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zib-dev blokwerk)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZIB_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE ${CPACK_PACKAGE_NAME})

set(CPACK_DEBIAN_ZIB-DEV_PACKAGE_NAME zib-dev)
set(CPACK_DEBIAN_ZIB-DEV_PACKAGE_SECTION libdevel)
# What a program built against the module needs to compile and link: the compiler is the
# user's own choice.
set(CPACK_DEBIAN_ZIB-DEV_PACKAGE_DEPENDS "tcl-dev, tk-dev, libx11-dev")
# Zib::sing plays sound through SoX's `play` on Linux: the programs built with the module need
# it when they run, not to build, and stay silent without it.
set(CPACK_DEBIAN_ZIB-DEV_PACKAGE_SUGGESTS "sox")
set(CPACK_DEBIAN_ZIB-DEV_DESCRIPTION
    "drawing agents in a Tk window, for learning C++ (development files)
zib is a small graphics module for learning and teaching programming in C++:
a Pool is a window whose canvas has its origin in the middle, and Zib agents
move and turn in it in animated steps, leaving lines, filled figures, circles,
texts and push buttons behind. Keyboard, mouse and timer events reach the
program as PoolEvent records.
This package holds the headers, the static libraries, a CMake package
(find_package(zib)), zib.pc for pkg-config and the examples' sources.")

set(CPACK_DEBIAN_BLOKWERK_PACKAGE_NAME blokwerk)
set(CPACK_DEBIAN_BLOKWERK_PACKAGE_SECTION games)
set(CPACK_DEBIAN_BLOKWERK_PACKAGE_SHLIBDEPS ON)
# The programs are built on the module, whose sound goes through SoX's `play` on Linux; without
# it they run as well, silent.
set(CPACK_DEBIAN_BLOKWERK_PACKAGE_RECOMMENDS "sox")
set(CPACK_DEBIAN_BLOKWERK_DESCRIPTION
    "falling-block puzzle game built on the zib drawing module
Blokwerk drops pieces of seven kinds onto a board of 10 by 22 cells; the
player moves and turns them, full rows vanish, and every fifth cleared row
raises the speed. Every finished game is recorded in blokwerk.log in the
working directory. The game speaks German.
The package also holds zib-demo, the demonstration of the zib module.")

# ---- zib-grade: the teachers' grader of drawings, a package of its own ------------------------
# A tool for the teacher's machine or a course platform, not for every computer of the room. It
# starts a virtual X server where there is no screen, and runs each program in a sandbox of
# bubblewrap: Xvfb and bubblewrap are what it depends on besides the run-time libraries.
if(TARGET zib-grade)
  set(zib_grade_page ${ZIB_PACKAGING_BINARY_DIR}/man/zib-grade.1.gz)
  zib_gzip_for_package(${ZIB_PACKAGING_DIR}/man/zib-grade.1 ${zib_grade_page})
  add_custom_target(zib_grade_package_files ALL DEPENDS ${zib_grade_page})
  install(FILES ${zib_grade_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zib-grade)
  install(FILES ${ZIB_PACKAGING_DIR}/copyright ${ZIB_PACKAGING_BINARY_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zib-grade COMPONENT zib-grade)
  list(APPEND CPACK_COMPONENTS_ALL zib-grade)
  set(CPACK_DEBIAN_ZIB-GRADE_PACKAGE_NAME zib-grade)
  set(CPACK_DEBIAN_ZIB-GRADE_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_ZIB-GRADE_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_ZIB-GRADE_PACKAGE_DEPENDS "xvfb, bubblewrap")
  set(CPACK_DEBIAN_ZIB-GRADE_DESCRIPTION
      "checks drawings of programs written with the zib drawing module
zib-grade helps teachers check a class's drawing exercises: it runs each
learner's program, unchanged, without a screen and as fast as the machine
allows, gives it scripted keys, clicks and dialog answers, and keeps its
drawing. It then compares that drawing with a reference, judging what the
drawing shows rather than how it was made, and says what differs in words a
learner understands, with a picture of the two overlaid and a JSON report
for course platforms.")
endif()

set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_games_folder.cmake)
include(CPack)

if(ZIB_TESTS)
  add_subdirectory(packaging/tests)
endif()
