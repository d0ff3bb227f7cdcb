# Reads the table of the layers, src/layers.cmake, into variables, for the
# build (src/CMakeLists.txt) and for the check of the sources
# (program_sources.cmake): TASKNOTE_LAYERS, their names from the bottom up,
# and for each NAME
#   TASKNOTE_LAYER_<NAME>_FOLDERS   its folders under src/ ("." the files
#                                   of src/ itself); a file belongs to the
#                                   layer of the longest folder it is in
#   TASKNOTE_LAYER_<NAME>_PUBLIC    the headers it offers the layers above,
#                                   alone in its public folder of the build
#   TASKNOTE_LAYER_<NAME>_USES      the layers whose public headers it may
#                                   include
#   TASKNOTE_LAYER_<NAME>_STANDARD  the C++ standard headers it may include
#   TASKNOTE_LAYER_<NAME>_SYSTEM    a platform's headers of the system
#   TASKNOTE_LAYER_<NAME>_PLATFORM  true for a platform (a backend, the file
#                                   platforms): the only layers that may
#                                   name headers of the system
macro(tasknote_layer name)
  cmake_parse_arguments(layer "PLATFORM" "" "FOLDERS;PUBLIC;USES;STANDARD;SYSTEM" ${ARGN})
  if(layer_SYSTEM AND NOT layer_PLATFORM)
    message(FATAL_ERROR "src/layers.cmake: ${name} is program logic and has no system headers")
  endif()
  list(APPEND TASKNOTE_LAYERS ${name})
  foreach(part FOLDERS PUBLIC USES STANDARD SYSTEM PLATFORM)
    set(TASKNOTE_LAYER_${name}_${part} ${layer_${part}})
  endforeach()
endmacro()

set(TASKNOTE_LAYERS)
include(${CMAKE_CURRENT_LIST_DIR}/../src/layers.cmake)
