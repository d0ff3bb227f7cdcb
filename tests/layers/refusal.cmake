# cmake -DSOURCE_DIR=src -DWORK=folder -DFILE=storage/list_file.cpp
#       -DADDED=code -P refusal.cmake
# A copy of the sources with ADDED appended to FILE, put through the check
# the build makes of them (cmake/program_sources.cmake): prints what the check
# says, and fails where it lets the copy through.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE_DIR}/ DESTINATION ${WORK})
file(APPEND ${WORK}/${FILE} "${ADDED}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}
    -P ${SOURCE_DIR}/../cmake/program_sources.cmake
  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_VARIABLE said)
file(REMOVE_RECURSE ${WORK})
# One line, as the check's message wraps.
string(REGEX REPLACE "[ \t\n]+" " " said "${said}")
message("${said}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check let through ${ADDED} in ${FILE}")
endif()
