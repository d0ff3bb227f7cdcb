// The Windows console's screen buffer, byte-column for byte-column: where
// text lands, how it wraps and scrolls, and what happens to a double-byte
// character that is partly overwritten.
#include "screen_grid.h"

#include <cstring>

#include "gbk.h"

namespace {

void mark_changed(screen_grid& grid, int row)
{
    grid.row_changed[row] = true;
}

void blank_cell(screen_grid& grid, int row, int column)
{
    grid.bytes[row][column] = ' ';
    grid.kinds[row][column] = cell_single;
    mark_changed(grid, row);
}

// A cell about to be overwritten takes the other half of its double-byte
// character with it: half a character cannot stay on the screen.
void release_cell(screen_grid& grid, int row, int column)
{
    if (grid.kinds[row][column] == cell_lead && column + 1 < screen_columns)
        blank_cell(grid, row, column + 1);
    else if (grid.kinds[row][column] == cell_trail && column > 0)
        blank_cell(grid, row, column - 1);
}

void scroll_up(screen_grid& grid)
{
    std::size_t kept = (screen_rows - 1) * screen_columns;
    std::memmove(grid.bytes[0], grid.bytes[1], kept);
    std::memmove(grid.kinds[0], grid.kinds[1], kept);
    for (int column = 0; column < screen_columns; column++)
        blank_cell(grid, screen_rows - 1, column);
    for (int row = 0; row < screen_rows; row++)
        mark_changed(grid, row);
    if (grid.scrolled < screen_rows)
        grid.scrolled++;
}

void next_line(screen_grid& grid)
{
    grid.column = 0;
    if (grid.row == screen_rows - 1)
        scroll_up(grid);
    else
        grid.row++;
}

// The console does not wait at the right margin: filling the last column
// moves the cursor to the next line at once, scrolling at the bottom.
void advance(screen_grid& grid, int width)
{
    grid.column += width;
    if (grid.column >= screen_columns)
        next_line(grid);
}

void put_single(screen_grid& grid, unsigned char byte)
{
    release_cell(grid, grid.row, grid.column);
    grid.bytes[grid.row][grid.column] = byte;
    grid.kinds[grid.row][grid.column] = cell_single;
    mark_changed(grid, grid.row);
    advance(grid, 1);
}

void put_double(screen_grid& grid, unsigned char lead, unsigned char trail)
{
    if (grid.column == screen_columns - 1)
        put_single(grid, ' ');  // no room for both halves: on to the next line
    int row = grid.row;
    int column = grid.column;
    release_cell(grid, row, column);
    release_cell(grid, row, column + 1);
    grid.bytes[row][column] = lead;
    grid.kinds[row][column] = cell_lead;
    grid.bytes[row][column + 1] = trail;
    grid.kinds[row][column + 1] = cell_trail;
    mark_changed(grid, row);
    advance(grid, 2);
}

void put_tab(screen_grid& grid)
{
    do
        put_single(grid, ' ');
    while (grid.column % 8 != 0);
}

void put_backspace(screen_grid& grid)
{
    if (grid.column == 0)
        return;
    grid.column--;
    if (grid.kinds[grid.row][grid.column] == cell_trail)
        grid.column--;
}

void put_control(screen_grid& grid, unsigned char byte)
{
    switch (byte) {
    case '\n':
        grid_line_break(grid);
        break;
    case '\r':
        grid.column = 0;
        break;
    case '\b':
        put_backspace(grid);
        break;
    case '\t':
        put_tab(grid);
        break;
    case '\a':
        break;
    default:
        put_single(grid, '?');
        break;
    }
}

bool control_byte(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// A lead byte that found no trail byte is no character: it shows as "?".
void drop_dangling_lead(screen_grid& grid)
{
    if (grid.dangling_lead == 0)
        return;
    grid.dangling_lead = 0;
    put_single(grid, '?');
}

void put_byte(screen_grid& grid, unsigned char byte)
{
    if (grid.dangling_lead != 0) {
        unsigned char lead = grid.dangling_lead;
        if (gbk_trail_byte(byte)) {
            grid.dangling_lead = 0;
            put_double(grid, lead, byte);
            return;
        }
        drop_dangling_lead(grid);
    }
    if (gbk_lead_byte(byte))
        grid.dangling_lead = byte;
    else if (control_byte(byte))
        put_control(grid, byte);
    else
        put_single(grid, byte);
}

}  // namespace

void grid_clear(screen_grid& grid)
{
    std::memset(grid.bytes, ' ', sizeof grid.bytes);
    std::memset(grid.kinds, cell_single, sizeof grid.kinds);
    grid_mark_all_changed(grid);
    grid.row = 0;
    grid.column = 0;
    grid.dangling_lead = 0;
}

void grid_mark_all_changed(screen_grid& grid)
{
    for (int row = 0; row < screen_rows; row++)
        mark_changed(grid, row);
    grid.scrolled = 0;  // the screen it would have scrolled is gone
}

void grid_move(screen_grid& grid, int row, int column)
{
    if (row < 0 || row >= screen_rows || column < 0 || column >= screen_columns)
        return;
    grid.row = row;
    grid.column = column;
}

void grid_write(screen_grid& grid, const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; i++)
        put_byte(grid, static_cast<unsigned char>(bytes[i]));
}

void grid_line_break(screen_grid& grid)
{
    drop_dangling_lead(grid);
    next_line(grid);
}

void grid_step_back(screen_grid& grid, int columns)
{
    int position = grid.row * screen_columns + grid.column - columns;
    if (position < 0)
        position = 0;
    if (position >= screen_rows * screen_columns)
        position = screen_rows * screen_columns - 1;
    grid.row = position / screen_columns;
    grid.column = position % screen_columns;
}

void grid_blank(screen_grid& grid, int columns)
{
    int position = grid.row * screen_columns + grid.column;
    int end = position + columns;
    if (end > screen_rows * screen_columns)
        end = screen_rows * screen_columns;
    for (; position < end; position++) {
        int row = position / screen_columns;
        int column = position % screen_columns;
        release_cell(grid, row, column);
        blank_cell(grid, row, column);
    }
}

void grid_row_text(const screen_grid& grid, int row, char out[screen_columns + 1])
{
    if (row < 0 || row >= screen_rows) {
        std::memset(out, ' ', screen_columns);
        out[screen_columns] = '\0';
        return;
    }
    std::memcpy(out, grid.bytes[row], screen_columns);
    out[screen_columns] = '\0';
}
