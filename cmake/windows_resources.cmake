# The Windows resources of the programs: an icon, a manifest and version information from the
# project's version (packaging/windows/program.rc.in and program.manifest.in). Elsewhere the
# programs carry none: the Debian package gives the menu its icon.
if(WIN32)
  enable_language(RC)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/copyright.cmake)

# zib_program_resources(<target> PRODUCT <name> DESCRIPTION <text> ICON <file.ico>)
function(zib_program_resources target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ZIB_RC "" "PRODUCT;DESCRIPTION;ICON" "" ${ARGN})
  set(ZIB_RC_NAME ${target})
  set(ZIB_RC_FILE ${target}.exe)
  set(ZIB_RC_HOLDER "${ZIB_COPYRIGHT_HOLDER}")
  set(ZIB_RC_COPYRIGHT "${ZIB_COPYRIGHT}")
  # Windows counts versions in four parts.
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
            ${PROJECT_VERSION_TWEAK})
  list(APPEND parts 0 0 0 0)
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts "," ZIB_RC_VERSION_COMMAS)
  list(JOIN parts "." ZIB_RC_VERSION_DOTS)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/resources)
  set(ZIB_RC_MANIFEST ${folder}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${ZIB_RC_MANIFEST}
                 @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${folder}/${target}.rc
                 @ONLY)
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
  # windres does not see what the resource script names: a new icon or manifest must relink.
  set_source_files_properties(${folder}/${target}.rc PROPERTIES
                              OBJECT_DEPENDS "${ZIB_RC_ICON};${ZIB_RC_MANIFEST}")
endfunction()
