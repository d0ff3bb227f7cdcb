# cmake -DSOURCE_DIR=src -P program_sources.cmake: the rules every source of
# the program keeps, checked by the build before it compiles them.
#
# No text outside the list: a string or character literal that is not plain
# ASCII belongs in src/text/program_texts.h.in, whose texts the build writes
# in GBK; anywhere else the compiler would ship its UTF-8 bytes. Comments
# may say anything.
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.inc)
set(literal "\"([^\"\\\\\n]|\\\\.)*\"|'([^'\\\\\n]|\\\\.)*'")
set(comment "//[^\n]*|/\\*([^*]|\\*+[^*/])*\\*+/")
set(not_ascii "[^\t\n\r -~]")
set(refused "")
foreach(source ${sources})
  file(READ ${source} content)
  if(NOT content MATCHES "${not_ascii}")
    continue()
  endif()
  # Literals and comments in the order they start, so that a "//" inside a
  # literal and a quote inside a comment are what they are. (";" would cut
  # the list of them, and brackets would hold it together.)
  string(REGEX REPLACE "[][;]" "," code "${content}")
  string(REGEX MATCHALL "${literal}|${comment}" tokens "${code}")
  foreach(token IN LISTS tokens)
    if(token MATCHES "^[\"']" AND token MATCHES "${not_ascii}")
      string(FIND "${code}" "${token}" at)
      string(SUBSTRING "${code}" 0 ${at} before)
      string(REGEX MATCHALL "\n" line_ends "${before}")
      list(LENGTH line_ends line)
      math(EXPR line "${line} + 1")
      string(APPEND refused "${source}:${line}: ${token}\n")
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "texts outside the list of the program's texts:\n${refused}"
    "A text that is not plain ASCII goes into src/text/program_texts.h.in (UTF-8), "
    "which the build writes in GBK as program_texts.h; the source uses its name.")
endif()
