# What a Windows program of the module needs beside it: the Tcl/Tk DLLs in the programs' folder
# and the script libraries in ../lib from there, where Tcl and Tk look for them relative to
# their DLLs. Part of the player's download (component `player`) and of every full install.
get_filename_component(ZIB_TCLTK_LIBDIR "${TCL_LIBRARY}" DIRECTORY)
get_filename_component(ZIB_TCLTK_BINDIR "${ZIB_TCLTK_LIBDIR}/../bin" ABSOLUTE)
file(GLOB ZIB_TCLTK_DLLS "${ZIB_TCLTK_BINDIR}/*.dll")
if(NOT ZIB_TCLTK_DLLS)
  message(FATAL_ERROR "No Tcl/Tk DLLs beside ${TCL_LIBRARY} (expected in ${ZIB_TCLTK_BINDIR}).")
endif()
install(FILES ${ZIB_TCLTK_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)

# tcl8 holds the modules that Tk's dialogs load (msgcat); Tk's demonstrations stay out.
foreach(library tcl8.6 tcl8 tk8.6)
  install(DIRECTORY "${ZIB_TCLTK_LIBDIR}/${library}" DESTINATION lib COMPONENT player
          PATTERN demos EXCLUDE)
endforeach()

# The game's window icon where the game looks for it, one folder up from its own: the same place
# as in the Debian package.
if(TARGET blokwerk)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/blokwerk-48.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/48x48/apps RENAME blokwerk.png
          COMPONENT player)
endif()

# Only in the player's download: a full install is a developer's, who has the README. Windows
# line ends, for every editor a player may open it with.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/LIESMICH.txt.in
               ${PROJECT_BINARY_DIR}/LIESMICH.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/LIESMICH.txt DESTINATION . COMPONENT player EXCLUDE_FROM_ALL)
