// What must be written to the console to bring it from what it shows to the
// screen grid: at most one run of cells per row, from its first changed cell
// to its last, written with one positioning and one write. Pure
// bookkeeping, kept apart from the console API so that it can be tested
// without a console.
//
// The console's columns are the grid's: a double-byte character takes two
// cells, as on Windows. A run never starts or ends inside one (a character
// split across two writes shows as "?" and a wrong character), and never
// covers the bottom-right cell: writing it moves the cursor past the end of
// the buffer, which scrolls the whole screen up a line. One run per row
// rather than several keeps every double-byte character of a change in the
// same write as the text after it, which consoles that draw such a
// character in one cell (wine's) need to show the row right.
#pragma once

#include "screen_grid.h"

struct console_picture {
    unsigned char bytes[screen_rows][screen_columns];
    unsigned char kinds[screen_rows][screen_columns];
    bool known[screen_rows][screen_columns];  // false: the console may show anything there
};

struct console_run {
    int row;
    int column;
    int length;  // columns, which are also the run's GBK bytes in the grid
};

// Every cell unknown (before the first paint, after the size notice): the
// next runs write the whole grid.
void picture_forget(console_picture& picture);

// The console was blanked: every cell a known space.
void picture_blank(console_picture& picture);

// The console's rows moved up `lines` (the buffer scrolled): the rows
// scrolled in are known blanks.
void picture_scroll(console_picture& picture, int lines);

// The run that brings `row` of the console from `picture` to `grid`; false
// when the row already shows the grid. Updates the picture as if the run
// had been written.
bool picture_row_run(console_picture& picture, const screen_grid& grid, int row, console_run& run);
