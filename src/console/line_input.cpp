// The console's line mode: the typed line with its echo on the screen grid,
// and the stream extraction of words and numbers from it.
#include "line_input.h"

#include <cstring>

#include "extraction.h"
#include "gbk.h"
#include "key_codes.h"
#include "put_word.h"
#include "screen_grid.h"

namespace {

// --- the echo ----------------------------------------------------------------

struct grid_spot {
    int row;
    int column;
};

int linear(grid_spot spot)
{
    return spot.row * screen_columns + spot.column;
}

// Where text of this width goes from `spot`, laid out as the grid does: a
// double-byte character that would straddle the right margin starts the next
// row, and filling the last column moves on to the next row.
grid_spot after_character(grid_spot spot, int width)
{
    if (width == 2 && spot.column == screen_columns - 1) {
        spot.row++;
        spot.column = 0;
    }
    spot.column += width;
    if (spot.column >= screen_columns) {
        spot.row++;
        spot.column = 0;
    }
    return spot;
}

int character_width(const line_input& line, int at)
{
    return gbk_lead_byte(line.text[at]) && at + 1 < line.length ? 2 : 1;
}

// Where the echo of the line's first `length` bytes ends.
grid_spot echo_end(const line_input& line, int length)
{
    grid_spot spot = {line.echo_row, line.echo_column};
    for (int at = 0; at < length;) {
        int width = character_width(line, at);
        spot = after_character(spot, width);
        at += width;
    }
    return spot;
}

// The echo is the console's, not the program's: a lead byte the program left
// dangling must not join it.
void echo(screen_grid& grid, const unsigned char* bytes, int length)
{
    unsigned char held = grid.dangling_lead;
    grid.dangling_lead = 0;
    grid_write(grid, reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    grid.dangling_lead = held;
}

void echo_line_break(screen_grid& grid)
{
    unsigned char held = grid.dangling_lead;
    grid.dangling_lead = 0;
    grid_line_break(grid);
    grid.dangling_lead = held;
}

// Blanks the echo from the end of the line's first `kept` bytes to the
// cursor and leaves the cursor there.
void erase_echo_after(const line_input& line, screen_grid& grid, int kept)
{
    int from = linear(echo_end(line, kept));
    int to = linear(grid_spot{grid.row, grid.column});
    if (from < 0)
        from = 0;  // its start has scrolled away
    if (to <= from)
        return;
    grid_step_back(grid, to - from);
    grid_blank(grid, to - from);
}

// --- typing ------------------------------------------------------------------

// Stores `bytes` and echoes `shown`, of the same length.
void append(line_input& line, screen_grid& grid, const unsigned char* bytes, int length,
    const unsigned char* shown)
{
    if (line.length + length > line_capacity - 1)
        return;  // full: the closing line break needs the last byte
    if (line.length == 0) {
        line.echo_row = grid.row;
        line.echo_column = grid.column;
    }
    std::memcpy(line.text + line.length, bytes, static_cast<std::size_t>(length));
    line.length += length;
    grid_spot before = {grid.row, grid.column};
    grid_spot expected = after_character(before, length);
    echo(grid, shown, length);
    line.echo_row += grid.row - expected.row;  // the echo scrolled the grid
}

int last_character_start(const line_input& line)
{
    int start = 0;
    for (int at = 0; at < line.length; at += character_width(line, at))
        start = at;
    return start;
}

void backspace(line_input& line, screen_grid& grid)
{
    if (line.length == 0)
        return;
    int kept = last_character_start(line);
    erase_echo_after(line, grid, kept);
    line.length = kept;
}

void empty_line(line_input& line, screen_grid& grid)
{
    if (line.length == 0)
        return;
    erase_echo_after(line, grid, 0);
    line.length = 0;
}

void finish_line(line_input& line, screen_grid& grid)
{
    line.text[line.length++] = '\n';
    line.complete = true;
    echo_line_break(grid);
}

// --- extraction --------------------------------------------------------------

void start_fresh_line(line_input& line)
{
    line.length = 0;
    line.read_at = 0;
    line.complete = false;
}

// Skips whitespace. False when the line holds nothing more to extract, so
// that a new line must be typed (a used-up line is emptied for it).
bool skip_to_content(line_input& line)
{
    if (!line.complete)
        return false;
    while (line.read_at < line.length && stream_space(line.text[line.read_at]))
        line.read_at++;
    if (line.read_at < line.length)
        return true;
    start_fresh_line(line);
    return false;
}

}  // namespace

void line_input_reset(line_input& line)
{
    start_fresh_line(line);
    line.failed = false;
    line.echo_row = 0;
    line.echo_column = 0;
}

bool line_input_type(line_input& line, screen_grid& grid, const key_press& press)
{
    if (line.complete)
        return false;
    if (press.typed_text) {
        append(line, grid, press.codes, press.count, press.codes);
        return false;
    }
    if (press.count != 1)
        return false;  // extended keys do nothing in a line
    unsigned char code = press.codes[0];
    if (code == key_enter) {
        finish_line(line, grid);
        return true;
    }
    if (code == key_backspace)
        backspace(line, grid);
    else if (code == key_escape)
        empty_line(line, grid);
    else if (code >= 0x20 && code <= 0x7E)
        append(line, grid, &code, 1, &code);
    else if (code == '\t' || code == '\v' || code == '\f')
        append(line, grid, &code, 1, reinterpret_cast<const unsigned char*>(" "));
    return false;
}

take_result line_take_word(line_input& line, char* cell, std::size_t size)
{
    if (line.failed)
        return take_failed;
    if (!skip_to_content(line))
        return take_need_line;
    int start = line.read_at;
    while (line.read_at < line.length && !stream_space(line.text[line.read_at]))
        line.read_at++;
    put_word(cell, size, reinterpret_cast<const char*>(line.text + start),
        static_cast<std::size_t>(line.read_at - start));
    return take_done;
}

take_result line_take_number(line_input& line, int* value)
{
    if (line.failed)
        return take_failed;
    if (!skip_to_content(line))
        return take_need_line;
    int at = line.read_at;
    bool negative = false;
    if (line.text[at] == '+' || line.text[at] == '-') {
        negative = line.text[at] == '-';
        at++;
    }
    long long magnitude = 0;
    int digits = 0;
    for (; at < line.length && stream_digit(line.text[at]); at++, digits++)
        magnitude = add_digit(magnitude, line.text[at]);
    line.read_at = at;
    if (digits == 0) {
        *value = 0;
        line.failed = true;
    } else if (!store_number(negative, magnitude, value)) {
        line.failed = true;
    }
    return take_done;
}

void line_clear_failure(line_input& line)
{
    line.failed = false;
    start_fresh_line(line);
}
