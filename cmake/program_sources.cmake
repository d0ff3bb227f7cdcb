# cmake -DSOURCE_DIR=src -P program_sources.cmake: the rules every source of
# the program keeps, checked by the build before it compiles them (and by
# the layer checks in ctest). Each refusal names its file, its line and the
# rule.
#
# - Texts: a string or character literal that is not plain ASCII belongs in
#   src/text/program_texts.h.in, whose texts the build writes in GBK;
#   anywhere else the compiler would ship its UTF-8 bytes. Comments may say
#   anything.
# - Includes by name: a header of the program is found through the include
#   folders of the layers its file may use, so its name carries no path
#   ("../storage/held_line.h" would reach any folder from any layer); a
#   system header's path never climbs or starts at the root; no header is
#   named by a macro.
# - The layers' allow-lists (src/layers.cmake): a file includes its own
#   layer's headers, the public headers of the layers its layer uses,
#   program_texts.h, the standard headers on its layer's list and, in a
#   platform, the system headers on it.
# - No files or processes in the program logic: no <filesystem>, <fstream>
#   or <thread>, and no call of the standard library's fopen, freopen,
#   remove, rename, tmpfile, tmpnam or system, outside the platforms.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layer_table.cmake)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(literal "\"([^\"\\\\\n]|\\\\.)*\"|'([^'\\\\\n]|\\\\.)*'")
set(comment "//[^\n]*|/\\*([^*]|\\*+[^*/])*\\*+/")
set(not_ascii "[^\t\n\r -~]")
include(${CMAKE_CURRENT_LIST_DIR}/../src/platform/program_logic_headers.cmake)
set(logic_refused_calls fopen freopen remove rename tmpfile tmpnam system)
set(refused "")

# The line of `text`'s first appearance in `content`.
function(line_of content text out)
  string(FIND "${content}" "${text}" at)
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" line_ends "${before}")
  list(LENGTH line_ends line)
  math(EXPR line "${line} + 1")
  set(${out} ${line} PARENT_SCOPE)
endfunction()

# The layer a source belongs to: the one of the longest folder it is in.
function(layer_of source out)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
  get_filename_component(folder "${relative}" DIRECTORY)
  if(folder STREQUAL "")
    set(folder .)
  endif()
  set(found "")
  set(found_length -1)
  foreach(name ${TASKNOTE_LAYERS})
    foreach(layer_folder ${TASKNOTE_LAYER_${name}_FOLDERS})
      string(LENGTH "${layer_folder}" length)
      if((folder STREQUAL layer_folder OR folder MATCHES "^${layer_folder}/")
          AND length GREATER found_length)
        set(found ${name})
        set(found_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The headers of a layer's own folders (not those of a layer inside them).
function(own_headers name out)
  set(headers)
  foreach(folder ${TASKNOTE_LAYER_${name}_FOLDERS})
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}/${folder} ${SOURCE_DIR}/${folder}/*.h
      ${SOURCE_DIR}/${folder}/*.inc)
    foreach(header ${found})
      layer_of(${SOURCE_DIR}/${folder}/${header} owner)
      if(owner STREQUAL name)
        get_filename_component(header ${header} NAME)
        list(APPEND headers ${header})
      endif()
    endforeach()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

foreach(name ${TASKNOTE_LAYERS})
  own_headers(${name} layer_${name}_own)
  set(layer_${name}_reached ${layer_${name}_own} program_texts.h)
  foreach(used ${TASKNOTE_LAYER_${name}_USES})
    list(APPEND layer_${name}_reached ${TASKNOTE_LAYER_${used}_PUBLIC})
  endforeach()
endforeach()

file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.inc)
foreach(source ${sources})
  file(READ ${source} content)
  layer_of(${source} layer)
  if(layer STREQUAL "")
    string(APPEND refused "${source}: in no layer's folder (src/layers.cmake)\n")
    continue()
  endif()

  # Includes: by name, and on the layer's lists.
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    line_of("${content}" "${line}" at)
    set(where "${source}:${at}: ${line}:")
    if(line MATCHES "include[ \t]*\"([^\"]*)\"")
      set(header ${CMAKE_MATCH_1})
      if(header MATCHES "/")
        string(APPEND refused "${where} a header of the program is named alone, never by a "
          "path\n")
      elseif(NOT header IN_LIST layer_${layer}_reached)
        string(REPLACE ";" " " uses "${TASKNOTE_LAYER_${layer}_USES}")
        string(APPEND refused "${where} neither a header of the ${layer} layer nor a public one "
          "of a layer it uses (${uses}: src/layers.cmake)\n")
      endif()
    elseif(line MATCHES "include(_next)?[ \t]*<([^>]*)>")
      set(header ${CMAKE_MATCH_2})
      if(header MATCHES "(^|/)\\.\\.(/|$)" OR header MATCHES "^/")
        string(APPEND refused "${where} a system header's path climbs or starts at the root\n")
      elseif(header IN_LIST TASKNOTE_REFUSED_STANDARD_HEADERS AND NOT TASKNOTE_LAYER_${layer}_PLATFORM)
        string(APPEND refused "${where} the program logic touches no files or processes "
          "itself: only the file layer's platform does\n")
      elseif(header IN_LIST TASKNOTE_LAYER_${layer}_STANDARD
          OR header IN_LIST TASKNOTE_LAYER_${layer}_SYSTEM)
      elseif(NOT TASKNOTE_LAYER_${layer}_PLATFORM AND header MATCHES "\\.h$")
        string(APPEND refused "${where} a header of the system in the program logic: only "
          "the backends and the file platforms include those (src/layers.cmake)\n")
      else()
        string(APPEND refused "${where} not on the ${layer} layer's list of the headers it "
          "may include (src/layers.cmake)\n")
      endif()
    else()
      string(APPEND refused "${where} a header named by a macro\n")
    endif()
  endforeach()

  # Literals and comments in the order they start, so that a "//" inside a
  # literal and a quote inside a comment are what they are. (";" would cut
  # the list of them, and brackets would hold it together.)
  string(REGEX REPLACE "[][;]" "," code "${content}")
  if(code MATCHES "${not_ascii}")
    string(REGEX MATCHALL "${literal}|${comment}" tokens "${code}")
    set(rest "${code}")
    set(at 1)
    foreach(token IN LISTS tokens)
      # The token's line: the lines before it, counted from the last token.
      string(FIND "${rest}" "${token}" start)
      string(SUBSTRING "${rest}" 0 ${start} before)
      string(REGEX MATCHALL "\n" line_ends "${before}")
      list(LENGTH line_ends lines)
      math(EXPR at "${at} + ${lines}")
      string(LENGTH "${token}" length)
      math(EXPR start "${start} + ${length}")
      string(SUBSTRING "${rest}" ${start} -1 rest)
      if(token MATCHES "^[\"']" AND token MATCHES "${not_ascii}")
        string(APPEND refused "${source}:${at}: ${token}: a text that is not plain ASCII goes "
          "into src/text/program_texts.h.in (UTF-8), which the build writes in GBK as "
          "program_texts.h; the source uses its name\n")
      endif()
      string(REGEX MATCHALL "\n" line_ends "${token}")
      list(LENGTH line_ends lines)
      math(EXPR at "${at} + ${lines}")
    endforeach()
  endif()

  # The standard library's file and process calls, in the code alone.
  if(NOT TASKNOTE_LAYER_${layer}_PLATFORM)
    string(REGEX REPLACE "${literal}|${comment}" "" code "${code}")
    string(JOIN "|" calls ${logic_refused_calls})
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_.>])(std::|::)?(${calls})[ \t\n]*\\(" found "${code}")
    foreach(call IN LISTS found)
      string(REGEX REPLACE "^[^A-Za-z:]*(std::|::)?([a-z]+).*" "\\2" call "${call}")
      line_of("${content}" "${call}" at)
      string(APPEND refused "${source}:${at}: ${call}(): the program logic touches no files or "
        "processes itself: only the file layer's platform does\n")
    endforeach()
  endif()
endforeach()

if(refused)
  message(FATAL_ERROR "the program's sources break their rules (cmake/program_sources.cmake):\n"
    "${refused}")
endif()
