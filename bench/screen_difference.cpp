// Comparing two screens: which cells look different, and what the least
// traffic that turns one into the other would be.
#include <algorithm>

#include "screen_model.h"

// How a cell appears: colours after reverse video, and for a blank only its
// background (and an underline, which shows on a blank too).
struct appearance {
    std::string text;
    int foreground, background;
    unsigned char attributes;
    bool operator==(const appearance& other) const
    {
        return text == other.text && foreground == other.foreground
            && background == other.background && attributes == other.attributes;
    }
};

static appearance appearance_of(const screen_cell& cell)
{
    const int default_foreground = -1, default_background = -2;
    appearance shown{cell.text, cell.look.foreground, cell.look.background,
        static_cast<unsigned char>(cell.look.attributes & ~look_reverse)};
    if (shown.foreground < 0)
        shown.foreground = default_foreground;
    if (shown.background < 0)
        shown.background = default_background;
    if (cell.look.attributes & look_reverse)
        std::swap(shown.foreground, shown.background);
    bool blank = cell.text == " ";
    if (blank) {
        shown.text = " ";
        shown.foreground = 0;
        shown.attributes &= look_underline;
    }
    return shown;
}

int screen_cells_changed(const screen_model& before, const screen_model& after)
{
    int changed = 0;
    for (std::size_t i = 0; i < after.cells.size() && i < before.cells.size(); i++)
        if (!(appearance_of(before.cells[i]) == appearance_of(after.cells[i])))
            changed++;
    return changed;
}

// ------------------------------------------------------------- cost estimate

static int digits(int value)
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        count++;
    }
    return count;
}

static long cursor_address_bytes(int row, int column)
{
    return 4 + digits(row + 1) + digits(column + 1);  // ESC [ row ; column H
}

static long colour_bytes(int colour)
{
    if (colour < 16)
        return 2;               // 3N or 9N, 4N or 10N (near enough)
    return 5 + digits(colour);  // 38;5;N
}

// ESC [ 0 ; ... m, from a reset, as curses' sgr0 plus colour does.
static long pen_bytes(const cell_look& look)
{
    long bytes = 4;  // ESC [ 0 m
    for (unsigned char bit = 1; bit < 128; bit <<= 1)
        if (look.attributes & bit)
            bytes += 2;
    if (look.foreground >= 0)
        bytes += 1 + colour_bytes(look.foreground);
    if (look.background >= 0)
        bytes += 1 + colour_bytes(look.background);
    return bytes;
}

// Writes the marked cells of one row in runs: a gap of unchanged cells
// shorter than a cursor address is cheaper to rewrite than to jump over.
// Tracks the pen and the cursor across rows.
static long row_update_bytes(const screen_model& after, int row, const std::vector<bool>& marked,
    cell_look& pen, bool& pen_known, int& cursor_row, int& cursor_column)
{
    auto is_marked = [&](int column) { return marked[static_cast<std::size_t>(column)]; };
    long bytes = 0;
    int column = 0;
    while (column < after.columns) {
        if (!is_marked(column)) {
            column++;
            continue;
        }
        int first = column;
        if (screen_at(after, row, first).width == 0 && first > 0)
            first--;  // a wide character is written from its left half
        int last = column;
        for (int next = column + 1; next < after.columns; next++) {
            if (!is_marked(next))
                continue;
            if (next - last > 8)
                break;
            last = next;
        }
        if (screen_at(after, row, last).width == 2 && last + 1 < after.columns)
            last++;

        long jump = cursor_address_bytes(row, first);
        long walk = jump + 1;
        if (cursor_row == row && cursor_column <= first) {
            walk = 0;
            for (int c = cursor_column; c < first; c++)
                walk += static_cast<long>(screen_at(after, row, c).text.size());
        }
        bytes += std::min(jump, walk);
        for (int c = first; c <= last; c++) {
            const screen_cell& written = screen_at(after, row, c);
            if (written.width == 0)
                continue;
            if (!pen_known || written.look != pen) {
                bytes += pen_bytes(written.look);
                pen = written.look;
                pen_known = true;
            }
            bytes += static_cast<long>(written.text.size());
        }
        cursor_row = row;
        cursor_column = last + 1;
        column = last + 1;
    }
    return bytes;
}

static long updates_bytes(const screen_model& after, const std::vector<std::vector<bool>>& marked,
    cell_look pen, bool pen_known, int cursor_row, int cursor_column)
{
    long bytes = 0;
    for (int row = 0; row < after.rows; row++)
        bytes += row_update_bytes(after, row, marked[static_cast<std::size_t>(row)], pen, pen_known,
            cursor_row, cursor_column);
    if (cursor_row != after.row || cursor_column != after.column)
        bytes += cursor_address_bytes(after.row, after.column);
    return bytes;
}

long screen_update_bytes_needed(const screen_model& before, const screen_model& after)
{
    auto rows_of_marks = [&] {
        return std::vector<std::vector<bool>>(static_cast<std::size_t>(after.rows),
            std::vector<bool>(static_cast<std::size_t>(after.columns), false));
    };
    // Only what differs.
    std::vector<std::vector<bool>> differing = rows_of_marks();
    for (int row = 0; row < after.rows; row++)
        for (int column = 0; column < after.columns; column++)
            differing[row][column] = !(appearance_of(screen_at(before, row, column))
                == appearance_of(screen_at(after, row, column)));
    long by_difference
        = updates_bytes(after, differing, before.pen, true, before.row, before.column);

    // Erase all in the most common background, then what is not blank on it.
    std::vector<int> count_of(260, 0);
    for (const screen_cell& each : after.cells)
        count_of[static_cast<std::size_t>(each.look.background + 1)]++;
    int background
        = static_cast<int>(std::max_element(count_of.begin(), count_of.end()) - count_of.begin())
        - 1;
    screen_model cleared = after;
    cell_look erase_pen;
    erase_pen.background = static_cast<short>(background);
    for (screen_cell& each : cleared.cells) {
        each = screen_cell();
        each.look = erase_pen;
    }
    std::vector<std::vector<bool>> non_blank = rows_of_marks();
    for (int row = 0; row < after.rows; row++)
        for (int column = 0; column < after.columns; column++)
            non_blank[row][column] = !(appearance_of(screen_at(cleared, row, column))
                == appearance_of(screen_at(after, row, column)));
    long by_erasing = pen_bytes(erase_pen) + 7  // ESC [ H ESC [ 2 J
        + updates_bytes(after, non_blank, erase_pen, true, 0, 0);
    return std::min(by_difference, by_erasing);
}

// ------------------------------------------------------------- the floor of a repaint

// CSI with one count, left out when it is 1: ESC [ n C.
static long counted_sequence_bytes(int count)
{
    return 3 + (count == 1 ? 0 : digits(count));
}

// CSI with one position (0-based), left out when it is the first: ESC [ n G.
static long positioned_sequence_bytes(int position)
{
    return 3 + (position == 0 ? 0 : digits(position + 1));
}

static long vertical_move_bytes(int row, int to_row)
{
    if (row == to_row)
        return 0;
    long relative = to_row > row
        ? std::min<long>(to_row - row, counted_sequence_bytes(to_row - row))
        : counted_sequence_bytes(row - to_row);                    // line feeds, CUD, CUU
    return std::min(relative, positioned_sequence_bytes(to_row));  // VPA
}

static long horizontal_move_bytes(int column, int to_column)
{
    if (column == to_column)
        return 0;
    if (to_column == 0)
        return 1;  // carriage return
    long relative = to_column > column ? counted_sequence_bytes(to_column - column)  // CUF
                                       : std::min<long>(column - to_column,
                                           counted_sequence_bytes(column - to_column));  // BS, CUB
    return std::min({relative, 1 + counted_sequence_bytes(to_column),                    // CR, CUF
        positioned_sequence_bytes(to_column)});                                          // HPA
}

long cursor_move_bytes(int row, int column, bool pending_wrap, int to_row, int to_column)
{
    long address = to_column == 0
        ? positioned_sequence_bytes(to_row)  // ESC [ r H
        : 4 + (to_row == 0 ? 0 : digits(to_row + 1)) + digits(to_column + 1);
    if (row < 0 || column < 0)
        return address;
    if (pending_wrap && to_row == row + 1 && to_column == 0)
        return 0;  // the next character wraps there by itself
    if (!pending_wrap && row == to_row && column == to_column)
        return 0;
    long horizontal = pending_wrap && row == to_row && column == to_column
        ? positioned_sequence_bytes(to_column)
        : horizontal_move_bytes(column, to_column);
    return std::min(address, vertical_move_bytes(row, to_row) + horizontal);
}

// The SGR parameter that sets a colour: 3N/4N, 9N/10N, 38;5;N, a direct
// colour as 38;2;R;G;B at its longest, 39/49 for the default.
static long colour_parameter_bytes(int colour, bool background)
{
    if (colour < 0)
        return 2;
    if (colour < 8)
        return 2;
    if (colour < 16)
        return background ? 3 : 2;
    if (colour < 256)
        return 5 + digits(colour);
    return 16;
}

static long parameters_bytes(const std::vector<long>& lengths)
{
    long bytes = 0;
    for (long each : lengths)
        bytes += each;
    return bytes + static_cast<long>(lengths.size());  // a separator or the final byte each
}

long pen_change_bytes(const cell_look& from, const cell_look& to)
{
    if (from == to)
        return 0;
    // Only what changes: attributes switched on take one digit (1 3 4 5 7 9),
    // switched off two (22 23 24 25 27 29).
    std::vector<long> changes;
    cell_look plain;
    std::vector<long> from_plain;  // after a reset (the empty first parameter)
    for (unsigned char bit = 1; bit < 64; bit <<= 1) {
        bool was = from.attributes & bit, is = to.attributes & bit;
        if (was != is)
            changes.push_back(is ? 1 : 2);
        if (is)
            from_plain.push_back(1);
    }
    if (from.foreground != to.foreground)
        changes.push_back(colour_parameter_bytes(to.foreground, false));
    if (from.background != to.background)
        changes.push_back(colour_parameter_bytes(to.background, true));
    if (to.foreground != plain.foreground)
        from_plain.push_back(colour_parameter_bytes(to.foreground, false));
    if (to.background != plain.background)
        from_plain.push_back(colour_parameter_bytes(to.background, true));
    long changed_only = 2 + parameters_bytes(changes);
    long reset_first = 3 + parameters_bytes(from_plain);  // ESC [ ; ... m, or ESC [ m
    return std::min(changed_only, reset_first);
}

long screen_paint_floor(const screen_model& after)
{
    std::vector<int> count_of(260, 0);
    for (const screen_cell& each : after.cells)
        count_of[static_cast<std::size_t>(each.look.background + 1)]++;
    cell_look erase_pen;
    erase_pen.background = static_cast<short>(
        std::max_element(count_of.begin(), count_of.end()) - count_of.begin() - 1);
    screen_cell erased;
    erased.look = erase_pen;
    const appearance blank = appearance_of(erased);

    long bytes = pen_change_bytes(cell_look(), erase_pen) + 4;  // ESC [ 2 J
    cell_look pen = erase_pen;
    bool placed = false;  // where the cursor is after the erase is not known
    int row = 0, column = 0;
    bool pending_wrap = false;
    auto move_to = [&](int to_row, int to_column) {
        long move = placed ? cursor_move_bytes(row, column, pending_wrap, to_row, to_column)
                           : cursor_move_bytes(-1, -1, false, to_row, to_column);
        if (placed && !pending_wrap && to_row == row && to_column > column) {
            // Or write the blanks between in the pen of the last character.
            screen_cell space;
            space.look = pen;
            if (appearance_of(space) == blank)
                move = std::min<long>(move, to_column - column);
        }
        bytes += move;
        placed = true;
        row = to_row;
        column = to_column;
        pending_wrap = false;
    };
    for (int r = 0; r < after.rows; r++) {
        for (int c = 0; c < after.columns; c++) {
            const screen_cell& cell = screen_at(after, r, c);
            if (cell.width == 0 || appearance_of(cell) == blank)
                continue;
            move_to(r, c);
            bytes += pen_change_bytes(pen, cell.look) + static_cast<long>(cell.text.size());
            pen = cell.look;
            column += cell.width;
            if (column >= after.columns) {
                column = after.columns - 1;
                pending_wrap = true;
            }
        }
    }
    move_to(after.row, after.column);
    return bytes;
}
