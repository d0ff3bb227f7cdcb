# The terminal's key decoder: plain byte work that builds anywhere, so the
# Windows unit tests and the fuzzers build it from here too.
set(TASKNOTE_KEY_DECODER_SOURCES)
foreach(decoder_file key_decoder typed_text)
  list(APPEND TASKNOTE_KEY_DECODER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${decoder_file}.cpp)
endforeach()
