# The support sources that need no GoogleTest, with their directory.
set(TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TEST_SUPPORT_PLAIN_SOURCES
    ${TEST_SUPPORT_DIR}/gbk_text.cpp
    ${TEST_SUPPORT_DIR}/option_runs.cpp
    ${TEST_SUPPORT_DIR}/polling.cpp
    ${TEST_SUPPORT_DIR}/process_ending.cpp
    ${TEST_SUPPORT_DIR}/process_info.cpp
    ${TEST_SUPPORT_DIR}/sgr_colours.cpp
    ${TEST_SUPPORT_DIR}/utf8_text.cpp)
# And the ones that drive the program in tmux, on GoogleTest.
set(TEST_SUPPORT_TMUX_SOURCES
    ${TEST_SUPPORT_DIR}/scratch_folder.cpp
    ${TEST_SUPPORT_DIR}/tmux_session.cpp
    ${TEST_SUPPORT_DIR}/screen_picture.cpp
    ${TEST_SUPPORT_DIR}/shared_scenarios.cpp
    ${TEST_SUPPORT_DIR}/option_scenarios.cpp
    ${TEST_SUPPORT_DIR}/history_scenarios.cpp
    ${TEST_SUPPORT_DIR}/merge_scenarios.cpp
    ${TEST_SUPPORT_DIR}/edit_scenarios.cpp)
