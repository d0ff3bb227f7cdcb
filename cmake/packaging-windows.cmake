# The Windows zip: tasknote.exe with the notice-board page beside it (the
# about box opens the page next to the program) and a README.txt.
install(TARGETS tasknote RUNTIME DESTINATION .)
install(FILES share/notice-board.html DESTINATION .)
