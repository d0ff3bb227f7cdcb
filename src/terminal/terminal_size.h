// The terminal's size against the screen's 120 x 30: the request to grow,
// and to shrink back at the end.
#pragma once

#include <cstddef>

// Asks a terminal smaller than the screen to grow to it, never shrinking a
// side that is already large enough.
void ask_for_screen_size();

// Asks for the size the terminal had at the start, if it was asked to grow.
void ask_for_size_at_start();

// The request ask_for_size_at_start writes, into out; false when there is
// none to make.
bool format_size_at_start_request(char* out, std::size_t size);
