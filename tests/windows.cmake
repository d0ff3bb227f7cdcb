# The tests of the Windows build: the unit tests, cross-built and run under
# wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR). Debian ships
# GoogleTest's sources only for the host, so they are built here with the
# cross compiler.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/file_platforms)

# The terminal backend's tests and those of POSIX files (permissions, file
# size limits, processes, mounts) have no Windows counterpart.
set(TASKNOTE_POSIX_ONLY_TESTS key_decoder_test terminal_colours_test terminal_row_test
  web_opener_test terminal_locale_test save_faults_test storage_test safe_file_test
  keeping_files_test)
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
foreach(posix_only ${TASKNOTE_POSIX_ONLY_TESTS})
  list(FILTER UNIT_TEST_SOURCES EXCLUDE REGEX "/${posix_only}\\.cpp$")
endforeach()
# The tests type keys as a terminal sends them.
include(${PROJECT_SOURCE_DIR}/src/terminal/key_decoder_sources.cmake)
list(APPEND UNIT_TEST_SOURCES ${TASKNOTE_KEY_DECODER_SOURCES})
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_include_directories(unit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/unit ${PROJECT_SOURCE_DIR}/src/windows
  ${PROJECT_SOURCE_DIR}/src/terminal)
target_compile_options(unit_tests PRIVATE -fexec-charset=GBK)
target_link_libraries(unit_tests PRIVATE tasknote_screens tasknote_storage tasknote_files
  tasknote_console tasknote_grid tasknote_text tasknote_windows tasknote_platform
  tasknote_state tasknote_test_file_platforms gtest_main)
# Single tests of shared files that need what Windows lacks: symbolic links
# (mingw's std::filesystem has none).
set(TASKNOTE_POSIX_ONLY_CASES ScratchProgram.AFileThatExistsButCannotBeReadIsHeld)
list(JOIN TASKNOTE_POSIX_ONLY_CASES ":" posix_only_cases)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-${posix_only_cases}"
  PROPERTIES LABELS unit)
