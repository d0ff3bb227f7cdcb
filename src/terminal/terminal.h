// The terminal backend: the only code that knows about the terminal and the
// only includer of curses. It paints the screen grid, sets colours, reads raw
// input bytes, and gives the terminal back on every way out of the process.
#pragma once

struct screen_grid;

// Standard input and standard output are both terminals.
bool terminal_is_interactive();

// Takes over the terminal (locale, raw mode, no echo, modifyOtherKeys,
// signal handlers, restore at exit). Call once.
void terminal_open();
bool terminal_active();

// Shows the grid: repaints the rows marked changed (and clears the marks),
// places the cursor at the grid's cursor, and sends only what differs. When
// the terminal is smaller than 120 x 30 it shows a notice instead; the grid
// comes back once the terminal is large enough.
void terminal_show(screen_grid& grid);

// Colours for all text, as Windows colour digits 0..15 (BGR order). A
// negative background means the terminal's own colours (no theme yet).
void terminal_set_colours(int background, int foreground);

// Waits up to timeout_ms (-1: no limit) for input and returns the bytes read
// into buffer, or 0 on a timeout or after handling a resize. Ends the process
// (terminal given back) on SIGTERM or SIGHUP and when the terminal is gone.
int terminal_read(unsigned char* buffer, int capacity, int timeout_ms);

// Sleeps for the given time, still ending the process on SIGTERM or SIGHUP
// and repainting after a resize.
void terminal_sleep(int milliseconds);

// Starts the desktop's opener for a web address, detached; returns at once.
// Does nothing where there is no display or no opener.
void terminal_open_web_page(const char* address);
