# The module's reference (target `docs`): HTML from the public headers into docs/html of the
# build folder, with the README's "Using the module" as its main page. Doxygen is optional: the
# target is there only where it is found, and a status line says so otherwise.
find_program(ZIB_DOXYGEN doxygen)
if(NOT ZIB_DOXYGEN)
  message(STATUS "No docs target for the module's reference: it needs Doxygen "
                 "(Debian package: doxygen).")
  return()
endif()

set(ZIB_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
set(ZIB_DOCS_MAINPAGE ${ZIB_DOCS_OUTPUT}/using-the-module.md)

# The main page is the README's section, up to the next section of the same level.
file(READ ${PROJECT_SOURCE_DIR}/README.md zib_readme)
string(FIND "${zib_readme}" "\n## Using the module\n" zib_section_start)
if(zib_section_start EQUAL -1)
  message(FATAL_ERROR "README.md has no section \"Using the module\" for the reference.")
endif()
math(EXPR zib_section_start "${zib_section_start} + 1")
string(SUBSTRING "${zib_readme}" ${zib_section_start} -1 zib_section)
string(FIND "${zib_section}" "\n## " zib_section_end)
string(SUBSTRING "${zib_section}" 0 ${zib_section_end} zib_section)
string(REGEX REPLACE "^## Using the module\n" "" zib_section "${zib_section}")
# The examples in the order examples.dox describes them, so that the list has every one of them.
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/reference/examples.dox zib_examples REGEX "^@example ")
list(TRANSFORM zib_examples REPLACE "^@example (.*)$" "@ref \\1")
list(JOIN zib_examples ", " zib_examples)
string(CONCAT zib_mainpage
       "# Using the module\n${zib_section}\n"
       "## The reference by topic\n\n"
       "@ref pool, @ref moving, @ref drawing, @ref text, @ref events, @ref dialogs, @ref shapes.\n\n"
       "## Examples\n\n"
       "Short programs to read and change: ${zib_examples}.\n")
# Written only when it changed, so that configuring again does not make the docs out of date.
set(zib_mainpage_before "")
if(EXISTS ${ZIB_DOCS_MAINPAGE})
  file(READ ${ZIB_DOCS_MAINPAGE} zib_mainpage_before)
endif()
if(NOT zib_mainpage_before STREQUAL zib_mainpage)
  file(WRITE ${ZIB_DOCS_MAINPAGE} "${zib_mainpage}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md
                                                             ${PROJECT_SOURCE_DIR}/docs/reference/examples.dox)

configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in ${ZIB_DOCS_OUTPUT}/Doxyfile @ONLY)
file(GLOB zib_public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/zib/include/zib/*.hpp)
add_custom_command(
  OUTPUT ${ZIB_DOCS_OUTPUT}/html/index.html
  COMMAND ${ZIB_DOXYGEN} ${ZIB_DOCS_OUTPUT}/Doxyfile
  DEPENDS ${ZIB_DOCS_OUTPUT}/Doxyfile ${ZIB_DOCS_MAINPAGE} ${zib_public_headers}
          ${PROJECT_SOURCE_DIR}/docs/reference/groups.dox
          ${PROJECT_SOURCE_DIR}/docs/reference/examples.dox
  WORKING_DIRECTORY ${ZIB_DOCS_OUTPUT}
  COMMENT "Building the module's reference with Doxygen"
  VERBATIM)
add_custom_target(docs DEPENDS ${ZIB_DOCS_OUTPUT}/html/index.html)

# Any warning fails the reference: an undocumented public name, a broken reference. The
# reference is the same for every system: a cross build (Windows) leaves the check to the
# native one.
if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME zib_reference_builds_without_warning
           COMMAND ${ZIB_DOXYGEN} ${ZIB_DOCS_OUTPUT}/Doxyfile
           WORKING_DIRECTORY ${ZIB_DOCS_OUTPUT})
endif()
