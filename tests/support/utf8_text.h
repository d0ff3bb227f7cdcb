// UTF-8 one character at a time, and how many terminal columns text takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes the character starting at text[at] into `code_point` and returns
// its length in bytes (at least 1; a character cut short at the end of the
// text keeps what is there).
std::size_t utf8_decode(const std::string& text, std::size_t at, char32_t& code_point);

void utf8_append(std::string& text, char32_t code_point);

// Columns a character takes in a UTF-8 terminal: 2 for a wide (Chinese)
// one, 0 for a combining mark or a control character, 1 otherwise.
int character_columns(char32_t code_point);

// Columns of UTF-8 text, as a UTF-8 terminal shows it.
int text_columns(const std::string& text);
