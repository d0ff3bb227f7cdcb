// Unicode code points as UTF-8 bytes and as columns of a terminal.
#pragma once

#include <cstddef>

// Writes the UTF-8 form of a code point (at most U+10FFFF) and returns its
// length, 1 to 4.
int utf8_encode(unsigned int code_point, char out[4]);

// The code point of the UTF-8 character at `text` (`left` bytes there) and
// its length. False for bytes that are no character (a stray or missing
// continuation byte, an overlong form, a surrogate).
bool utf8_decode(const char* text, std::size_t left, unsigned int* code_point, std::size_t* length);

// The columns a terminal gives a printable character: 2 for the wide East
// Asian ones (CJK ideographs, kana, hangul, fullwidth forms and CJK
// punctuation), 1 for any other.
int character_columns(unsigned int code_point);
