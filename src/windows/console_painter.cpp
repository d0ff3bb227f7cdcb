/*
 * Keeps a cell-by-cell record of what the console shows and compares it with the grid to find the
 * span of each row to write. Forgetting, blanking and scrolling bring the record in line with the
 * console; taking a run marks its cells as shown, so the same grid gives no second run.
 */
#include "console_painter.h"

#include <cstring>

namespace {

bool cell_differs(const console_picture& picture, const screen_grid& grid, int row, int column)
{
    return !picture.known[row][column] || picture.bytes[row][column] != grid.bytes[row][column]
        || picture.kinds[row][column] != grid.kinds[row][column];
}

// The columns of the row a write may reach: all but the bottom-right cell.
int writable_end(int row)
{
    return row == screen_rows - 1 ? screen_columns - 1 : screen_columns;
}

void note_written(console_picture& picture, const screen_grid& grid, const console_run& run)
{
    for (int column = run.column; column < run.column + run.length; column++) {
        picture.bytes[run.row][column] = grid.bytes[run.row][column];
        picture.kinds[run.row][column] = grid.kinds[run.row][column];
        picture.known[run.row][column] = true;
    }
}

}  // namespace

void picture_forget(console_picture& picture)
{
    // Clearing the flags is enough: an unknown cell counts as different whatever stale bytes it
    // holds.
    std::memset(picture.known, 0, sizeof picture.known);
}

void picture_blank(console_picture& picture)
{
    std::memset(picture.bytes, ' ', sizeof picture.bytes);
    std::memset(picture.kinds, cell_single, sizeof picture.kinds);
    std::memset(picture.known, 1, sizeof picture.known);
}

void picture_scroll(console_picture& picture, int lines)
{
    if (lines <= 0)
        return;
    int kept = lines < screen_rows ? screen_rows - lines : 0;
    std::size_t moved = static_cast<std::size_t>(kept) * screen_columns;
    // Source and destination overlap when fewer than half the rows scroll out, hence memmove.
    std::memmove(picture.bytes[0], picture.bytes[screen_rows - kept], moved);
    std::memmove(picture.kinds[0], picture.kinds[screen_rows - kept], moved);
    std::memmove(picture.known[0], picture.known[screen_rows - kept], moved * sizeof(bool));
    for (int row = kept; row < screen_rows; row++) {
        std::memset(picture.bytes[row], ' ', screen_columns);
        std::memset(picture.kinds[row], cell_single, screen_columns);
        std::memset(picture.known[row], 1, screen_columns * sizeof(bool));
    }
}

bool picture_row_run(console_picture& picture, const screen_grid& grid, int row, console_run& run)
{
    int limit = writable_end(row);
    int start = 0;
    while (start < limit && !cell_differs(picture, grid, row, start))
        start++;
    int end = limit;
    while (end > start && !cell_differs(picture, grid, row, end - 1))
        end--;
    // Whole characters: a character the writable part cuts is left out.
    if (start > 0 && start < end && grid.kinds[row][start] == cell_trail)
        start--;
    // If only the lead in column 4 changed, the run is 4 to 5 and grows to take in the trail in
    // column 5.
    if (end > start && end < limit && grid.kinds[row][end - 1] == cell_lead)
        end++;
    else if (end > start && end == limit && grid.kinds[row][end - 1] == cell_lead)
        end--;
    if (end <= start)
        return false;
    run = {row, start, end - start};
    // Recorded before the caller writes: if that write fails, the picture must be forgotten or the
    // cells stay stale.
    note_written(picture, grid, run);
    return true;
}
