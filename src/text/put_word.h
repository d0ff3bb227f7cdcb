// How a word goes into a table cell of fixed size.
#pragma once

#include <cstddef>

// Copies a NUL-terminated GBK word into a cell of `size` bytes (NUL
// included). A longer word keeps its first bytes up to size - 1, cut so
// that no double-byte character is split.
void put_word(char* cell, std::size_t size, const char* word);

// The same for a word given by pointer and length (not NUL-terminated).
void put_word(char* cell, std::size_t size, const char* word, std::size_t length);
