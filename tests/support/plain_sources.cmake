# The support sources that need no GoogleTest, with their directory.
set(TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TEST_SUPPORT_PLAIN_SOURCES
    ${TEST_SUPPORT_DIR}/gbk_text.cpp
    ${TEST_SUPPORT_DIR}/process_info.cpp
    ${TEST_SUPPORT_DIR}/sgr_colours.cpp
    ${TEST_SUPPORT_DIR}/utf8_text.cpp)
