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
