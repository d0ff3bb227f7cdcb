# The tests of the Windows build: the unit tests, cross-built and run under
# wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR). Debian ships
# GoogleTest's sources only for the host, so they are built here with the
# cross compiler.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# The layers are the same; their probes run the cross compiler.
add_subdirectory(layers)
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/file_platforms)

# The terminal backend's tests have no Windows counterpart. The file tests
# run against the Windows file layer; the cases Windows has no form for skip
# there and say why.
set(TASKNOTE_POSIX_ONLY_TESTS key_decoder_test terminal_colours_test terminal_row_test
  web_opener_test terminal_locale_test terminal_sequences_test)
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
foreach(posix_only ${TASKNOTE_POSIX_ONLY_TESTS})
  list(FILTER UNIT_TEST_SOURCES EXCLUDE REGEX "/${posix_only}\\.cpp$")
endforeach()
# Their literals are GBK, as the program's texts are (src/text/generate).
include(${PROJECT_SOURCE_DIR}/src/text/generate/gbk_literals.cmake)
gbk_literal_sources(UNIT_TEST_SOURCES ${UNIT_TEST_SOURCES})
# The tests type keys as a terminal sends them.
include(${PROJECT_SOURCE_DIR}/src/terminal/key_decoder_sources.cmake)
list(APPEND UNIT_TEST_SOURCES ${TASKNOTE_KEY_DECODER_SOURCES})
add_executable(unit_tests ${UNIT_TEST_SOURCES})
# Every layer's own headers too, besides the public ones.
target_include_directories(unit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/unit
  ${TASKNOTE_LAYER_FOLDERS})
target_link_libraries(unit_tests PRIVATE tasknote_commands tasknote_screens tasknote_storage tasknote_files
  tasknote_console tasknote_grid tasknote_text tasknote_windows tasknote_platform
  tasknote_state tasknote_test_file_platforms gtest_main)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS unit FIXTURES_REQUIRED wine_server)

# Each test is a wine process of its own. Left to itself, the prefix's wine
# server and the system processes it starts go away about 2 s after the last
# wine process, and the next test starts them again (2.5 s, on a loaded
# machine a minute and more), or fails ("wine client error:0: recvmsg:
# Connection reset by peer") where it meets them going away. One server kept
# for the whole run serves every test. A server that runs already cannot be
# made to stay: it is waited for (a wineboot's ends within seconds; one kept
# by an earlier setup stays, which is as good).
set(wine_environment WINEPREFIX=${TASKNOTE_WINE_PREFIX} WINEDEBUG=-all)
set(wine_server_stays "wineserver -p </dev/null >/dev/null 2>&1")
add_test(NAME wine_server_kept COMMAND ${CMAKE_COMMAND} -E env ${wine_environment}
  sh -c "${wine_server_stays} || { timeout 10 wineserver -w; ${wine_server_stays}; }; wineboot -i >/dev/null 2>&1; true")
set_tests_properties(wine_server_kept PROPERTIES FIXTURES_SETUP wine_server LABELS unit)
add_test(NAME wine_server_ended COMMAND ${CMAKE_COMMAND} -E env ${wine_environment}
  sh -c "wineserver -k 2>/dev/null; wineserver -w")
set_tests_properties(wine_server_ended PROPERTIES FIXTURES_CLEANUP wine_server LABELS unit)

# console_report.exe, beside tasknote.exe: the state of the console it runs
# in, for the scenarios under wine that compare the user's console before
# and after tasknote.exe (tests/wine).
add_executable(console_report ${CMAKE_CURRENT_SOURCE_DIR}/wine/console_report.cpp)
set_target_properties(console_report PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
