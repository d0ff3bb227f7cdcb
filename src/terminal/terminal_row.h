// Turns one row of the screen grid into the wide characters the terminal
// draws for it, column for column. In GBK every double-byte character takes
// two columns, but the terminal draws some of them ("▇", curly quotes,
// box-drawing) one column wide; their second column is filled so that every
// later character stays in the column the grid has it in. Depends on the
// locale's wcwidth, so set the locale first.
#pragma once

#include <cwchar>

#include "screen_grid.h"

// Fills out with the row's characters and a terminating NUL; returns the
// number of characters (at most screen_columns). Drawn one after another
// they take exactly screen_columns columns.
int terminal_row_characters(const screen_grid& grid, int row, wchar_t out[screen_columns + 1]);
