// The screen as the Windows console's buffer has it: 30 rows of 120
// byte-columns of GBK text. A double-byte character takes two columns (its
// lead byte, then its trail byte). No terminal is involved here; the terminal
// backend paints this grid, and tests read it directly.
#pragma once

#include <cstddef>

constexpr int screen_rows = 30;
constexpr int screen_columns = 120;

enum cell_kind : unsigned char { cell_single = 0, cell_lead = 1, cell_trail = 2 };

struct screen_grid {
    unsigned char bytes[screen_rows][screen_columns];  // ' ' when blank
    unsigned char kinds[screen_rows][screen_columns];  // cell_kind of each column
    bool row_changed[screen_rows];  // set by every change, cleared by the painter
    // Lines the whole grid moved up (at most screen_rows) since the painter
    // last took them: a painter that scrolls its screen as far first has
    // only the rows that then differ to write. Every row is marked changed
    // as well, for a painter that does not.
    int scrolled;
    int row;  // output cursor
    int column;
    unsigned char dangling_lead;  // lead byte of a character split across writes, or 0
};

void grid_clear(screen_grid& grid);  // all blank, cursor (0, 0), every row changed
// Every row to be painted again, as after the screen under it was lost
// (nothing of it is left to scroll).
void grid_mark_all_changed(screen_grid& grid);
void grid_move(screen_grid& grid, int row, int column);  // ignored outside the grid

// Writes GBK bytes at the cursor. After the last column the cursor goes
// straight to the start of the next line; past the last line the grid
// scrolls up. A double-byte character that does not fit at column 119 goes
// to the next line and column 119 is blanked. Writing over half of a
// double-byte character blanks its other half. A lead byte that ends a write
// waits for the first byte of the next one. Control bytes act as on the
// console: "\n" is a line break, "\r" goes to column 0, "\b" one column left,
// "\t" to the next multiple of 8, "\a" nothing; any other control byte
// shows as "?", as does a lead byte without a valid trail byte.
void grid_write(screen_grid& grid, const char* bytes, std::size_t length);
void grid_line_break(screen_grid& grid);  // column 0 of the next row, scrolling at the end

// Moves the cursor back over `columns` columns, onto the previous row when it
// is at column 0 (used to erase echoed input), never before (0, 0).
void grid_step_back(screen_grid& grid, int columns);

// Blanks `columns` cells from the cursor on, across rows, up to the end of
// the grid; the cursor stays and nothing scrolls. A double-byte character cut
// at either end loses its other half too.
void grid_blank(screen_grid& grid, int columns);

// The bytes of one row, 120 of them followed by a NUL (blank cells are ' ').
void grid_row_text(const screen_grid& grid, int row, char out[screen_columns + 1]);
