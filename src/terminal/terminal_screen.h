// The screen grid painted on the terminal by the painter (terminal_painter.h),
// in the theme's colours; platform_show, platform_set_colours and
// platform_message_box are here.
#pragma once

#include <cwchar>

#include "screen_grid.h"

// The colours asked for, on the whole screen at the next paint.
void apply_colours();

// Curses takes the terminal (at the start, and after a stop): its alternate
// screen and modes, the screen erased.
void enter_screen();

// Draws everything afresh at the terminal's size now: after a resize (some
// terminals reflow the text).
void repaint_everything();

// After a stop, when anything may have been written meanwhile: the
// terminal taken again and everything drawn on it.
void repaint_after_stop();

// --- a row's characters ---------------------------------------------------------
// Turns one row of the screen grid into the wide characters the terminal
// draws for it, column for column. In GBK every double-byte character takes
// two columns, but the terminal draws some of them ("▇", curly quotes,
// box-drawing) one column wide; their second column is filled so that every
// later character stays in the column the grid has it in. Depends on the
// locale's wcwidth, so set the locale first.
// Fills out with the row's characters and a terminating NUL; returns the
// number of characters (at most screen_columns). Drawn one after another
// they take exactly screen_columns columns.
int terminal_row_characters(const screen_grid& grid, int row, wchar_t out[screen_columns + 1]);

// --- colours ----------------------------------------------------------------------
// How a Windows colour command's digits come out on a curses terminal with
// a given number of colours: arithmetic alone, tested without a terminal.

// Windows colour digits are BGR-ordered (1 blue, 4 red), curses colours RGB
// (1 red, 4 blue); bit 3 is "bright" in both. 12 (light red) becomes 9.
int curses_colour_of_windows_digit(int windows_digit);

struct curses_look {
    bool terminal_default;  // no theme: the terminal's own colours (pair 0)
    int foreground;         // curses colour numbers, used when the terminal has colours
    int background;
    bool bold;     // stands in for a bright foreground on an 8-colour terminal
    bool reverse;  // stands in for a light background on a terminal without colours
};

// The look for Windows digits (background, foreground) on a terminal with
// `colours` colours (curses' COLORS; 0 when it has none). A negative
// background asks for the terminal's own colours.
curses_look curses_look_for(int windows_background, int windows_foreground, int colours);
