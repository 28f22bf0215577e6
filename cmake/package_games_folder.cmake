# Run by CPack between installing into its staging folder and making the packages: Debian keeps
# games and demonstrations in /usr/games (with their manual pages in section 6), while
# `cmake --install` puts the programs into bin/ like everything else.
set(zib_staged_programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/blokwerk/usr/bin)
if(IS_DIRECTORY ${zib_staged_programs})
  file(RENAME ${zib_staged_programs} ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/blokwerk/usr/games)
endif()
