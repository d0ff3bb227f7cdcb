// The terminal's size against the screen's 120 x 30: the request to grow
// (and to shrink back at the end), and the size notice shown instead of the
// screen while the terminal is too small.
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

bool terminal_too_small();

// Erases the screen and shows the notice, at once.
void show_size_notice();

// The notice is on the screen.
bool size_notice_shown();

// The screen was erased: the notice is gone.
void size_notice_cleared();
