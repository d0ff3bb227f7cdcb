// The line the user types at a prompt, with word and number extraction as a
// C++ input stream does it. Typing is echoed into the screen grid; Enter ends
// the line and moves the grid's cursor to the next row. Words the user typed
// beyond the first stay for later reads, as the console's line buffer keeps
// them.
#pragma once

#include <cstddef>

#include "key_decoder.h"

struct screen_grid;

constexpr int line_capacity = 32768;  // bytes; typing beyond it is refused

struct line_input {
    unsigned char text[line_capacity];
    int length;     // bytes typed (or held) on the line
    int read_at;    // bytes already consumed by extraction
    bool complete;  // Enter has ended the line; extraction may use it
    bool failed;    // a number read met a non-number or overflowed
};

void line_input_reset(line_input& line);

// One key event while a line is being typed: a character is appended and
// echoed, Backspace removes the whole last character, Esc empties the line,
// Enter completes it. Returns true when the line became complete.
bool line_input_type(line_input& line, screen_grid& grid, const key_event& event);

enum take_result {
    take_done,       // a value was stored
    take_need_line,  // the held line is used up: type a new one, then take again
    take_failed,     // the input is failed; nothing was stored
};

// Taking from a line that is used up starts a fresh, empty one (the caller
// then feeds it keys until complete).
take_result line_take_word(line_input& line, char* cell, std::size_t size);
take_result line_take_number(line_input& line, int* value);

// Clears the failure and drops what is left of the line.
void line_clear_failure(line_input& line);
