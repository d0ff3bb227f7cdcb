// The line the user types at a prompt, with word and number extraction as a
// C++ input stream does it. Typing is echoed into the screen grid; Enter ends
// the line and moves the grid's cursor to the next row. Words the user typed
// beyond the first stay for later reads, as the console's line buffer keeps
// them.
#pragma once

#include <cstddef>

#include "console_platform.h"

struct screen_grid;

constexpr int line_capacity = 32768;  // bytes, the closing line break included

struct line_input {
    unsigned char text[line_capacity];  // GBK; a complete line ends with '\n'
    int length;                         // bytes typed (or held) on the line
    int read_at;                        // bytes already consumed by extraction
    bool complete;                      // Enter has ended the line; extraction may use it
    bool failed;      // a number read met a non-number or overflowed, or input ended
    int echo_row;     // where the echo of the line began on the grid; rows above
    int echo_column;  // the grid (scrolled away) are negative
};

void line_input_reset(line_input& line);  // empty, not failed

// One key press while a line is being typed: a character is appended and
// echoed, Backspace removes the whole last character and its echo, Esc
// empties the line and erases its echo, Enter completes it and echoes a line
// break. Tab, VT and FF go into the line, where they separate words as a
// space does, each echoed as one blank. Other control codes and extended
// keys are ignored, and so is a character that would not fit in the line.
// Returns true when the line became complete.
bool line_input_type(line_input& line, screen_grid& grid, const key_press& press);

enum take_result {
    take_done,       // a value was stored (a failed number read stores 0 or a limit too)
    take_need_line,  // the held line is used up: type a new one, then take again
    take_failed,     // the input was already failed; nothing was stored
};

// Word extraction: whitespace (space, \t \n \v \f \r) is skipped, the word
// runs to the next whitespace and goes into `cell` through put_word().
// Taking from a line that is used up starts a fresh, empty one (the caller
// then feeds it keys until complete).
take_result line_take_word(line_input& line, char* cell, std::size_t size);

// Integer extraction as `std::cin >> int`: an optional sign, then digits.
// Without digits it stores 0 and fails the input; beyond 32 bits it stores
// INT_MAX or INT_MIN and fails the input. Returns take_done whenever it
// stored a value; line.failed tells whether the input is now failed.
take_result line_take_number(line_input& line, int* value);

// Clears the failure and drops what is left of the line.
void line_clear_failure(line_input& line);
