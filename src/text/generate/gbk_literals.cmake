# GBK literals from UTF-8 sources, the same bytes whatever the compiler: in
# every plain string or character literal ("...", '...') each character
# that is not ASCII becomes the \x escapes of its GBK bytes, from the
# project's own table of code page 936 (../gbk_table.inc, which gbk.cpp reads
# too; where two pairs show the same character the first wins, as there).
# Comments and the literals with a prefix (u8"", L"", u"", U"") stay as they
# are: the compiler makes those UTF-8 or wide whatever its charset. A raw
# string (R"(...)") that is not ASCII is refused: it takes no escapes.
#
# include()d: gbk_literals_of(CONTENT_VARIABLE) converts a text in place.
# As a script, a source file whole:
#   cmake -DINPUT=in.cpp -DOUTPUT=out.cpp -P gbk_literals.cmake
# writes out.cpp with a #line directive, so that the compiler's messages and
# the tests' failures still name in.cpp.

set(gbk_literals_table ${CMAKE_CURRENT_LIST_DIR}/../gbk_table.inc)

# The table's pairs in order: [lead - 0x81][trail - 0x40].
function(gbk_literals_load_pairs out)
  file(READ ${gbk_literals_table} table)
  string(FIND "${table}" "gbk_pairs" start)
  string(SUBSTRING "${table}" ${start} -1 table)
  string(REGEX MATCHALL "0x[0-9A-F][0-9A-F][0-9A-F][0-9A-F]" pairs "${table}")
  set(${out} "${pairs}" PARENT_SCOPE)
endfunction()

# The code point of the UTF-8 character whose bytes are `hex` (two digits a
# byte), as 0x and four upper-case digits, the table's form.
function(gbk_literals_code_point hex out)
  string(LENGTH "${hex}" digits)
  string(SUBSTRING "${hex}" 0 2 lead)
  if(digits EQUAL 4)
    math(EXPR code "0x${lead} & 0x1F")
  elseif(digits EQUAL 6)
    math(EXPR code "0x${lead} & 0x0F")
  else()
    set(${out} "beyond the BMP" PARENT_SCOPE)  # GBK has none of those
    return()
  endif()
  foreach(at RANGE 2 ${digits} 2)
    if(at LESS digits)
      string(SUBSTRING "${hex}" ${at} 2 trail)
      math(EXPR code "(${code} << 6) | (0x${trail} & 0x3F)")
    endif()
  endforeach()
  math(EXPR code "${code} + 0x10000" OUTPUT_FORMAT HEXADECIMAL)
  string(TOUPPER "${code}" code)
  string(SUBSTRING "${code}" 3 -1 code)  # 0X1XXXX: the four digits
  set(${out} "0x${code}" PARENT_SCOPE)
endfunction()

# `literal` (a plain literal with characters that are not ASCII) with each
# of them written as the escapes of its GBK bytes.
function(gbk_literals_escape literal pairs_variable out)
  set(escaped "")
  string(LENGTH "${literal}" length)
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${literal}" ${at} 1 byte)
    string(HEX "${byte}" lead)
    if(lead MATCHES "^[0-7]")
      string(APPEND escaped "${byte}")
      math(EXPR at "${at} + 1")
      continue()
    elseif(lead MATCHES "^[c-d]")
      set(size 2)
    elseif(lead MATCHES "^e")
      set(size 3)
    elseif(lead MATCHES "^f")
      set(size 4)
    else()
      message(FATAL_ERROR "${gbk_literals_source}: ${literal} is not UTF-8 text")
    endif()
    string(SUBSTRING "${literal}" ${at} ${size} character)
    string(HEX "${character}" character_hex)
    gbk_literals_code_point(${character_hex} code)
    list(FIND ${pairs_variable} "${code}" index)
    if(index LESS 0)
      message(FATAL_ERROR
        "${gbk_literals_source}: \"${character}\" in ${literal} has no GBK form (U+${code})")
    endif()
    math(EXPR lead "0x81 + ${index} / 191" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR trail "0x40 + ${index} % 191" OUTPUT_FORMAT HEXADECIMAL)
    string(TOUPPER "${lead}${trail}" bytes)
    string(REPLACE "0X" "\\x" bytes "${bytes}")
    string(APPEND escaped "${bytes}")
    math(EXPR at "${at} + ${size}")
  endwhile()
  # A hex digit right after an escape would be read as part of it: the
  # literal is split there ("\xA3\xA8" "1").
  string(REGEX REPLACE "(\\\\x[0-9A-F][0-9A-F])([0-9A-Fa-f])" "\\1\" \"\\2" escaped "${escaped}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# Line by line (a literal ends with its line; a line inside a block comment
# is left alone unless it holds a plain literal, which is then only a
# comment's text): the literals and comments of a line in the order they
# start, so that a "//" inside a literal and a quote inside a comment are
# what they are.
macro(gbk_literals_of content_variable)
  gbk_literals_load_pairs(gbk_literals_pairs)
  # The lines as a list: ";" and brackets, which a list would cut at or
  # hold together, stand in as control characters meanwhile, and each line
  # ends in one, so that a backslash at its end escapes no ";".
  string(ASCII 1 gbk_literals_semicolon)
  string(ASCII 2 gbk_literals_open)
  string(ASCII 3 gbk_literals_close)
  string(ASCII 4 gbk_literals_end)
  string(REPLACE ";" "${gbk_literals_semicolon}" gbk_literals_text "${${content_variable}}")
  string(REPLACE "[" "${gbk_literals_open}" gbk_literals_text "${gbk_literals_text}")
  string(REPLACE "]" "${gbk_literals_close}" gbk_literals_text "${gbk_literals_text}")
  string(REPLACE "\n" "${gbk_literals_end};" gbk_literals_lines "${gbk_literals_text}")
  set(gbk_literals_result "")
  set(gbk_literals_token
    "(u8|[uUL])?\"([^\"\\\\]|\\\\.)*\"|'([^'\\\\]|\\\\.)*'|//.*|/\\*([^*]|\\*+[^*/])*\\*+/")
  foreach(gbk_literals_line IN LISTS gbk_literals_lines)
    if(gbk_literals_line MATCHES "[^\t -~${gbk_literals_semicolon}${gbk_literals_open}${gbk_literals_close}${gbk_literals_end}]")
      string(REGEX MATCHALL "${gbk_literals_token}" gbk_literals_tokens "${gbk_literals_line}")
      set(gbk_literals_rest "${gbk_literals_line}")
      set(gbk_literals_line "")
      foreach(gbk_literals_found IN LISTS gbk_literals_tokens)
        string(FIND "${gbk_literals_rest}" "${gbk_literals_found}" gbk_literals_at)
        string(SUBSTRING "${gbk_literals_rest}" 0 ${gbk_literals_at} gbk_literals_before)
        string(LENGTH "${gbk_literals_found}" gbk_literals_length)
        math(EXPR gbk_literals_at "${gbk_literals_at} + ${gbk_literals_length}")
        string(SUBSTRING "${gbk_literals_rest}" ${gbk_literals_at} -1 gbk_literals_rest)
        if(gbk_literals_found MATCHES "^[\"']" AND gbk_literals_before MATCHES "R$")
          # A raw string takes no escapes: its characters would stay UTF-8.
          message(FATAL_ERROR "${gbk_literals_source}: R${gbk_literals_found} is a raw string; "
            "a text that is not ASCII is an ordinary literal here, to be written in GBK")
        elseif(gbk_literals_found MATCHES "^[\"']")
          gbk_literals_escape("${gbk_literals_found}" gbk_literals_pairs gbk_literals_found)
        endif()
        string(APPEND gbk_literals_line "${gbk_literals_before}${gbk_literals_found}")
      endforeach()
      string(APPEND gbk_literals_line "${gbk_literals_rest}")
    endif()
    string(APPEND gbk_literals_result "${gbk_literals_line}\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" gbk_literals_result "${gbk_literals_result}")
  string(REPLACE "${gbk_literals_end}" "" gbk_literals_result "${gbk_literals_result}")
  string(REPLACE "${gbk_literals_semicolon}" ";" gbk_literals_result "${gbk_literals_result}")
  string(REPLACE "${gbk_literals_open}" "[" gbk_literals_result "${gbk_literals_result}")
  string(REPLACE "${gbk_literals_close}" "]" gbk_literals_result "${gbk_literals_result}")
  set(${content_variable} "${gbk_literals_result}")
endmacro()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED INPUT)
  set(gbk_literals_source ${INPUT})
  file(READ ${INPUT} content)
  gbk_literals_of(content)
  file(WRITE ${OUTPUT}.new "#line 1 \"${INPUT}\"\n${content}")
  file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUTPUT}.new)
endif()

# In a project: gbk_literal_sources(OUT SOURCE...) sets OUT to copies of the
# sources in the build folder, which the build makes (again whenever a
# source changes) with their literals in GBK: for tests, whose literals
# stand for the program's bytes.
set(gbk_literals_script ${CMAKE_CURRENT_LIST_FILE})
function(gbk_literal_sources out)
  set(copies)
  foreach(source ${ARGN})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set(copy ${PROJECT_BINARY_DIR}/gbk_literals/${relative})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${copy} -P ${gbk_literals_script}
      DEPENDS ${source} ${gbk_literals_script} ${gbk_literals_table}
      COMMENT "GBK literals of ${relative}")
    list(APPEND copies ${copy})
  endforeach()
  set(${out} ${copies} PARENT_SCOPE)
endfunction()
