# Installation and the Debian package.
#
# `cmake --install` puts the program, its man page, its bash completion and
# the notice-board page
# under CMAKE_INSTALL_PREFIX; `cpack -G DEB` packs the same files. The about
# box opens the page at the address compiled into the program
# (under CMAKE_INSTALL_FULL_DATADIR as configured last), so the
# package installs under the same prefix the program was configured with:
# configure with -DCMAKE_INSTALL_PREFIX=/usr for a package that dpkg and apt
# install.

install(TARGETS tasknote RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages ship compressed, as man-db and Debian expect them. gzip -n keeps
# the file the same from one build to the next (no name or time inside).
set(TASKNOTE_MAN_PAGE ${PROJECT_SOURCE_DIR}/man/tasknote.1)
find_program(TASKNOTE_GZIP gzip)
if(TASKNOTE_GZIP)
  set(TASKNOTE_MAN_PAGE_GZ ${PROJECT_BINARY_DIR}/man/tasknote.1.gz)
  add_custom_command(
    OUTPUT ${TASKNOTE_MAN_PAGE_GZ}
    COMMAND ${CMAKE_COMMAND} -E copy ${TASKNOTE_MAN_PAGE} ${PROJECT_BINARY_DIR}/man/tasknote.1
    COMMAND ${TASKNOTE_GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/man/tasknote.1
    DEPENDS ${TASKNOTE_MAN_PAGE}
    COMMENT "Compressing the man page"
    VERBATIM)
  add_custom_target(tasknote_man_page ALL DEPENDS ${TASKNOTE_MAN_PAGE_GZ})
  install(FILES ${TASKNOTE_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${TASKNOTE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# bash's completion, where bash-completion loads it when tasknote is first
# completed.
install(FILES share/bash-completion/tasknote
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The page the about box names and opens.
install(FILES share/notice-board.html DESTINATION ${CMAKE_INSTALL_DATADIR}/tasknote)

# --- Debian package ---------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tasknote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tasknote developers")
set(CPACK_PACKAGE_CONTACT "tasknote developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven notebook of task tables for the terminal")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tasknote_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tasknote developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description; CPack puts the summary line before it and
# formats it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tasknote keeps several documents, each a framed table of task rows with a
name, a description and a remark. From a numbered document list you open,
create and remove documents; in the table you move a cursor, change the
cell under it at a prompt, delete rows, save and pick a colour theme.

It runs full screen in a terminal of at least 120 x 30 with a UTF-8 locale.
Its Chinese texts and its files are GBK, with CR LF line breaks.")
# The about box opens its page with xdg-open where there is a desktop.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")

# dpkg-shlibdeps reads the libraries the program links (libc, ncursesw and
# tinfo; the program calls nothing of libstdc++ or libgcc) and names the
# packages and versions they come from. Without it the same packages are
# stated unversioned.
find_program(TASKNOTE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TASKNOTE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6")
endif()

include(CPack)
