# include()d by a project that builds the program's sources:
# tasknote_program_texts(FOLDER) writes FOLDER/program_texts.h from the list
# of the program's texts, ../program_texts.h.in (UTF-8), its literals in GBK
# (gbk_literals.cmake), so that gcc, clang and mingw-w64 build the same
# bytes. Runs while the build is configured, and again whenever the list,
# the table or the conversion changes.
include(${CMAKE_CURRENT_LIST_DIR}/gbk_literals.cmake)

set(program_texts_list ${CMAKE_CURRENT_LIST_DIR}/../program_texts.h.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${program_texts_list}
  ${gbk_literals_table} ${CMAKE_CURRENT_LIST_DIR}/gbk_literals.cmake ${CMAKE_CURRENT_LIST_FILE})

function(tasknote_program_texts folder)
  set(gbk_literals_source ${program_texts_list})
  file(READ ${program_texts_list} texts)
  gbk_literals_of(texts)
  set(header "${folder}/program_texts.h")
  file(WRITE "${header}.new"
    "// Made from src/text/program_texts.h.in by src/text/generate/program_texts.cmake:\n"
    "// the program's texts in GBK. Do not edit; change the list.\n"
    "#pragma once\n\n${texts}")
  file(COPY_FILE "${header}.new" "${header}" ONLY_IF_DIFFERENT)
  file(REMOVE "${header}.new")
endfunction()
