# The Windows zip: tasknote.exe with the notice-board page beside it (the
# about box opens the page next to the program) and a README.txt.
#
#   cpack --config build-windows/CPackConfig.cmake -B build-windows
#
# The page is also copied next to the built program, so that the about box
# finds it when tasknote.exe runs from the build tree.
add_custom_target(tasknote_notice_board_beside_exe ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/share/notice-board.html
    $<TARGET_FILE_DIR:tasknote>/notice-board.html
  DEPENDS ${PROJECT_SOURCE_DIR}/share/notice-board.html
  COMMENT "Putting the notice-board page beside tasknote.exe")

install(TARGETS tasknote RUNTIME DESTINATION .)
install(FILES share/notice-board.html DESTINATION .)
install(FILES share/windows/README.txt DESTINATION .)

# --- the zip (and an installer where NSIS is there) ------------------------
set(CPACK_PACKAGE_NAME tasknote)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tasknote developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven notebook of task tables for the console")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_STRIP_FILES ON)
# One folder in the zip, named as the zip is.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_GENERATOR ZIP)
find_program(TASKNOTE_MAKENSIS makensis)
if(TASKNOTE_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_DISPLAY_NAME tasknote)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY tasknote)
  set(CPACK_NSIS_MENU_LINKS tasknote.exe tasknote README.txt "tasknote README")
endif()
include(CPack)
