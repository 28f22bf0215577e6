# Programs with a window of their own. On Windows they belong to the GUI subsystem, so that no
# console window opens beside them when they are started from Explorer; a small start-up part
# gives them back their standard output when a console or a redirection is there to take it.
function(zib_gui_program target)
  if(WIN32)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/zib/platform/parent_console_windows.cpp)
  endif()
endfunction()
