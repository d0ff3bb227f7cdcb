# cmake -DSOURCE_DIR=src -P includes_by_name.cmake: every include in the
# sources names its header by itself. A header of the program is found only
# through the include directories of the layers its file may use, so its name
# carries no path ("../screens/screens.h" reaches any folder from any
# layer); a system header's path never climbs or starts at the root.
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.inc)
set(refused "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "include[ \t]*\"([^\"]*)\"")
      if(CMAKE_MATCH_1 MATCHES "/")
        string(APPEND refused "${source}: ${line}\n")
      endif()
    elseif(line MATCHES "include(_next)?[ \t]*<([^>]*)>")
      if(CMAKE_MATCH_2 MATCHES "(^|/)\\.\\.(/|$)" OR CMAKE_MATCH_2 MATCHES "^/")
        string(APPEND refused "${source}: ${line}\n")
      endif()
    else()
      string(APPEND refused "${source}: ${line} (a header named by a macro)\n")
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "includes that name a path, not a header:\n${refused}")
endif()
