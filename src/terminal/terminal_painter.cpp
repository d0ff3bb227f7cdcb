#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include "terminal_painter.h"

#include <curses.h>

#include <climits>
#include <cstring>
#include <termios.h>
#include <unistd.h>

#include "screen_grid.h"
#include "terminal.h"

namespace {

// --- the terminal's strings ---------------------------------------------------

terminal_strings strings;
const char* erase_screen;   // clear: erases and homes the cursor
const char* erase_line;     // el
const char* scroll_line;    // ind: on the bottom row, scrolls the region up a line
const char* scroll_region;  // csr
bool scroll_returns;        // ind is a line feed and the output turns it into CR LF
bool wraps;                 // am: a character in the last column takes the cursor on
bool wraps_late;            // xenl: ... only when the next character comes
bool erases_in_colour;      // bce: erasing fills with the current background

const char* capability(const char* name)
{
    char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

bool flag(const char* name)
{
    return tigetflag(name) > 0;
}

// --- the picture ----------------------------------------------------------------

struct cell {
    char text[4];        // as the locale encodes it
    signed char length;  // bytes of text; 0: the right half of a wide character; -1: not known
    terminal_look look;
};

// What the terminal shows of the grid, where the cursor is and the look the
// next character is written in. The terminal may be larger than the grid:
// the rest of it stays blank (every erase is whole), and the size notice,
// laid out at the terminal's own size, is never kept here.
struct painter_state {
    cell shown[screen_rows][screen_columns];
    bool shown_known;  // false: the next paint erases first
    cursor_place cursor;
    terminal_look pen;
    bool pen_known;
};

painter_state state;
painter_state after_difference;  // kept while a full repaint is tried against it
cell wanted[screen_rows][screen_columns];
// The character each cell of `wanted` was made from: a cell whose
// character comes again is not made again.
wchar_t wanted_source[screen_rows][screen_columns];
// Set since the last paint for a row whose wanted cells changed, or that
// the terminal may no longer show as wanted: a row not set shows as wanted.
bool row_wanted[screen_rows];
// Bytes of the text of each wanted row that an erase does not leave
// there (all but its blanks): what a full repaint writes at the least.
int row_text_bytes[screen_rows];
bool just_erased;  // by curses, and nothing painted since

// --- what the terminal gets ---------------------------------------------------

// A paint is put together here and written at once. A full repaint of every
// cell in a look of its own would come to some 200 kB; should a paint grow
// past the buffer anyway, what is there is written first.
struct output {
    char bytes[1 << 18];
    int length;
    bool may_flush;  // false: a candidate that is dropped when it outgrows the buffer
    bool flushed;    // part of this paint has gone out already
    bool overflowed;
};

output primary;
output alternative;
output* out = &primary;

void flush_output(output& buffer)
{
    write_all(STDOUT_FILENO, buffer.bytes, static_cast<std::size_t>(buffer.length));
    buffer.length = 0;
}

// Room for at least `needed` more bytes, or false for a candidate that has
// none left.
bool make_room(int needed)
{
    if (out->length + needed <= static_cast<int>(sizeof out->bytes))
        return true;
    if (!out->may_flush) {
        out->overflowed = true;
        return false;
    }
    flush_output(*out);
    out->flushed = true;
    return true;
}

void send(const char* bytes, int length)
{
    if (length > 0 && make_room(length)) {
        std::memcpy(out->bytes + out->length, bytes, static_cast<std::size_t>(length));
        out->length += length;
    }
}

constexpr int room_for_a_sequence = 256;

void send_capability(const char* text)
{
    if (text && make_room(room_for_a_sequence)) {
        int length = copy_without_padding(text, out->bytes + out->length, room_for_a_sequence);
        if (length > 0)
            out->length += length;
    }
}

// --- looks ----------------------------------------------------------------------

// The colours a cell shows, reverse video applied; the terminal's own
// foreground and background are two colours of their own.
constexpr int own_background = -1;
constexpr int own_foreground = -2;

int shown_background(const terminal_look& look)
{
    if (look.attributes & look_reverse)
        return look.foreground < 0 ? own_foreground : look.foreground;
    return look.background < 0 ? own_background : look.background;
}

int shown_foreground(const terminal_look& look)
{
    if (look.attributes & look_reverse)
        return look.background < 0 ? own_background : look.background;
    return look.foreground < 0 ? own_foreground : look.foreground;
}

bool is_blank(const cell& each)
{
    return each.length == 1 && each.text[0] == ' ';
}

// Two cells look alike: a blank shows only its background, and bold only
// on text.
bool look_alike(const cell& one, const cell& other)
{
    if (one.length < 0 || other.length < 0 || one.length != other.length)
        return false;
    if (one.length == 0)
        return true;  // right halves: alike when their left halves are
    if (one.text[0] != other.text[0]
        || std::memcmp(one.text, other.text, static_cast<std::size_t>(one.length)) != 0)
        return false;
    if (same_look(one.look, other.look))
        return true;
    if (shown_background(one.look) != shown_background(other.look))
        return false;
    return is_blank(one)
        || (shown_foreground(one.look) == shown_foreground(other.look)
            && (one.look.attributes & look_bold) == (other.look.attributes & look_bold));
}

void change_look(const terminal_look& look)
{
    if (!make_room(room_for_a_sequence))
        return;
    int length = append_look_change(strings, state.pen_known ? &state.pen : nullptr, look,
        out->bytes + out->length, room_for_a_sequence);
    if (length < 0)
        return;  // the terminal cannot show it: the cells come as it can
    out->length += length;
    state.pen = look;
    state.pen_known = true;
}

// --- the cursor -----------------------------------------------------------------

// A cell of a row the cursor moves along can be written again where it
// shows the same in the current look.
int rewritable_cell(const void* row, int column, const char** text)
{
    const cell& shown = static_cast<const cell*>(row)[column];
    cell written = shown;
    written.look = state.pen;
    *text = shown.text;
    bool same = state.shown_known && state.pen_known && look_alike(shown, written);
    return same ? shown.length : -1;
}

void move_cursor(int row, int column, bool writing)
{
    const cursor_place& from = state.cursor;
    if (from.known && !from.wrap_pending && from.row == row && from.column == column)
        return;
    bool in_grid = row >= 0 && row < screen_rows && column <= screen_columns;
    row_rewrite rewrite = {rewritable_cell, in_grid ? state.shown[row] : nullptr};
    if (!make_room(room_for_a_sequence))
        return;
    int length = append_cheapest_move(strings, from, row, column, writing,
        in_grid ? &rewrite : nullptr, out->bytes + out->length, room_for_a_sequence);
    if (length < 0) {
        state.cursor.known = false;
        return;
    }
    out->length += length;
    state.cursor = cursor_place{row, column, true, false};
}

// Where a character of `width` columns written at the cursor leaves it.
void advance_cursor(int width)
{
    cursor_place& cursor = state.cursor;
    cursor.wrap_pending = false;
    cursor.column += width;
    if (cursor.column < COLS)
        return;
    if (wraps_late) {
        cursor.column = COLS - 1;
        cursor.wrap_pending = true;
    } else if (wraps) {
        cursor.row++;
        cursor.column = 0;
    } else {
        cursor.column = COLS - 1;
    }
}

// --- painting -------------------------------------------------------------------

// Cells of the wanted row that differ from the terminal's row `at`, a wide
// character taken whole whichever half differs, on either side: writing
// over half of one blanks its other half.
void mark_changes(const cell (&want)[screen_columns], int at, bool (&changed)[screen_columns])
{
    const cell(&shown)[screen_columns] = state.shown[at];
    for (int c = 0; c < screen_columns; c++)
        changed[c] = !look_alike(shown[c], want[c]);
    bool spread = true;
    while (spread) {
        spread = false;
        for (int c = 0; c + 1 < screen_columns; c++) {
            bool wide = shown[c + 1].length == 0 || want[c + 1].length == 0;
            if (wide && changed[c] != changed[c + 1]) {
                changed[c] = changed[c + 1] = true;
                spread = true;
            }
        }
    }
}

// A character in the last column of a terminal that wraps at once scrolls
// it when it is the bottom-right corner: that cell is left as it is.
bool corner_that_scrolls(int row, int column, int width)
{
    return wraps && !wraps_late && row == LINES - 1 && column + width >= COLS;
}

// The grid's row `row` written where the terminal shows row `at` (the same
// row, or where it is before a scroll brings it up there).
void paint_row(int row, int at)
{
    const cell(&want)[screen_columns] = wanted[row];
    bool changed[screen_columns];
    mark_changes(want, at, changed);
    for (int c = 0; c < screen_columns; c++) {
        if (!changed[c] || want[c].length <= 0)
            continue;
        int width = c + 1 < screen_columns && want[c + 1].length == 0 ? 2 : 1;
        if (corner_that_scrolls(at, c, width))
            continue;
        move_cursor(at, c, true);
        cell written = want[c];
        written.look = state.pen;
        if (!state.pen_known || !look_alike(written, want[c]))
            change_look(want[c].look);
        send(want[c].text, want[c].length);
        state.shown[at][c] = want[c];
        state.shown[at][c].look = state.pen_known ? state.pen : want[c].look;
        if (width == 2)
            state.shown[at][c + 1] = want[c + 1];
        advance_cursor(width);
    }
}

void paint_row(int row)
{
    paint_row(row, row);
}

// The background most cells can be erased to: that of blanks in their look.
// Without back-colour erase, erasing gives the terminal's own colours alone.
short commonest_erasable_background()
{
    if (!erases_in_colour)
        return -1;
    static int count_of[258];
    std::memset(count_of, 0, sizeof count_of);
    for (const auto& row : wanted) {
        for (const cell& each : row) {
            int background = shown_background(each.look);
            if (background >= own_background && background < 256)
                count_of[background + 1]++;
        }
    }
    int commonest = 0;
    for (int i = 1; i < 257; i++) {
        if (count_of[i] > count_of[commonest])
            commonest = i;
    }
    return static_cast<short>(commonest - 1);
}

bool first_text_look(short background, terminal_look& look)
{
    for (const auto& row : wanted) {
        for (const cell& each : row) {
            if (each.length > 0 && !is_blank(each)) {
                look = each.look;
                return look.background == background && look.attributes == 0;
            }
        }
    }
    return false;
}

void erase_all()
{
    short background = commonest_erasable_background();
    if (erase_screen == nullptr) {
        for (auto& row : state.shown)  // every cell is then written
            for (cell& each : row)
                each.length = -1;
        state.shown_known = true;
        return;
    }
    if (erases_in_colour) {
        // Only the background counts; the text's look, when it fits, saves
        // a change after the erase.
        bool fits
            = state.pen_known && state.pen.background == background && state.pen.attributes == 0;
        terminal_look look = {-1, background, 0};
        if (!fits && first_text_look(background, look))
            change_look(look);
        else if (!fits)
            change_look(terminal_look{-1, background, 0});
    }
    send_capability(erase_screen);
    terminal_look erased = erases_in_colour && state.pen_known
        ? terminal_look{state.pen.foreground, state.pen.background, 0}
        : plain_look();
    for (auto& row : state.shown) {
        for (cell& each : row) {
            each.text[0] = ' ';
            each.length = 1;
            each.look = erased;
        }
    }
    state.shown_known = true;
    state.cursor = cursor_place{0, 0, true, false};
}

void begin(output& buffer, bool may_flush)
{
    out = &buffer;
    buffer.length = 0;
    buffer.may_flush = may_flush;
    buffer.flushed = false;
    buffer.overflowed = false;
}

// Whether the terminal can scroll the grid's rows up alone. Without
// back-colour erase the lines scrolled in come in the terminal's own
// colours, not the look's.
bool can_scroll_grid_rows(int lines, const terminal_look& look)
{
    bool whole_terminal = LINES == screen_rows;
    return lines > 0 && lines < screen_rows && scroll_line != nullptr
        && (whole_terminal || scroll_region != nullptr)
        && (erases_in_colour || shown_background(look) == own_background);
}

// The cheapest column of the bottom row to scroll from: where the cursor
// is, the start of the row, or where it is to end.
int column_to_scroll_from(int final_column)
{
    int candidates[3] = {final_column, 0, -1};
    if (state.cursor.known && !state.cursor.wrap_pending)
        candidates[2] = state.cursor.column;
    int best = final_column;
    int best_length = -1;
    for (int column : candidates) {
        char scratch[room_for_a_sequence];
        int length = column < 0 ? -1
                                : append_cheapest_move(strings, state.cursor, screen_rows - 1,
                                    column, false, nullptr, scratch, sizeof scratch);
        if (length >= 0 && (best_length < 0 || length < best_length)) {
            best = column;
            best_length = length;
        }
    }
    return best;
}

// Scrolls the terminal's rows of the grid up, and the picture with them
// (typing at a prompt on the bottom row): the lines scrolled in are blank in
// the background of `look`.
void scroll_grid_rows(int lines, const terminal_look& look, int final_column)
{
    bool whole_terminal = LINES == screen_rows;
    change_look(look);
    if (!whole_terminal) {
        send_capability(tiparm(scroll_region, 0, screen_rows - 1));
        state.cursor.known = false;  // where the region puts it is the terminal's choice
    }
    // On the bottom row a scroll keeps the column.
    move_cursor(screen_rows - 1, column_to_scroll_from(final_column), false);
    for (int i = 0; i < lines; i++)
        send_capability(scroll_line);
    if (scroll_returns)
        state.cursor.column = 0;
    if (!whole_terminal) {
        send_capability(tiparm(scroll_region, 0, LINES - 1));
        state.cursor.known = false;
    }
    std::memmove(state.shown[0], state.shown[lines],
        sizeof state.shown[0] * static_cast<std::size_t>(screen_rows - lines));
    terminal_look erased
        = erases_in_colour ? terminal_look{look.foreground, look.background, 0} : plain_look();
    for (int row = screen_rows - lines; row < screen_rows; row++) {
        for (cell& each : state.shown[row]) {
            each.text[0] = ' ';
            each.length = 1;
            each.look = erased;
        }
    }
}

void paint_all_rows()
{
    for (int row = 0; row < screen_rows; row++)
        paint_row(row);
}

void paint_afresh(int row, int column)
{
    erase_all();
    paint_all_rows();
    move_cursor(row, column, false);
}

// When the grid scrolled and the terminal can follow, the rows that stay
// are written first where they are (the letter typed into the bottom row's
// last column, say: then CR and a line feed scroll), then the terminal
// scrolls, then the rows scrolled in are written. Where it cannot, every
// row that differs is written.
void paint_difference(int scrolled, int row, int column)
{
    const terminal_look& look = wanted[screen_rows - 1][0].look;
    int first_new_row = 0;
    if (scrolled > 0 && can_scroll_grid_rows(scrolled, look)) {
        first_new_row = screen_rows - scrolled;
        for (int r = 0; r < first_new_row; r++)
            paint_row(r, r + scrolled);
        scroll_grid_rows(scrolled, look, column);
    }
    // After a scroll the rows scrolled in are blank whatever was wanted.
    for (int r = first_new_row; r < screen_rows; r++) {
        if (row_wanted[r] || first_new_row > 0)
            paint_row(r);
    }
    move_cursor(row, column, false);
}

// A difference this small is not worth the trial of a full repaint.
constexpr int bytes_worth_a_trial = 64;

// A full repaint writes at least the text of every row: where the
// difference is no longer, it is not worth the trial either.
bool cheaper_than_any_full_repaint(int difference)
{
    int least = 0;
    for (int bytes : row_text_bytes)
        least += bytes;
    return difference <= least;
}

}  // namespace

void painter_open()
{
    strings.to_place = capability("cup");
    strings.to_column = capability("hpa");
    strings.to_row = capability("vpa");
    strings.right = capability("cuf");
    strings.right_one = capability("cuf1");
    strings.left = capability("cub");
    strings.left_one = capability("cub1");
    strings.down = capability("cud");
    strings.down_one = capability("cud1");
    strings.up = capability("cuu");
    strings.up_one = capability("cuu1");
    strings.to_line_start = capability("cr");
    strings.home = capability("home");
    strings.reset_look = capability("sgr0");
    strings.foreground = capability("setaf");
    strings.background = capability("setab");
    strings.foreground_bgr = capability("setf");
    strings.background_bgr = capability("setb");
    strings.default_colours = capability("op");
    strings.bold = capability("bold");
    strings.reverse = capability("rev");
    erase_screen = capability("clear");
    erase_line = capability("el");
    scroll_line = capability("ind");
    scroll_region = capability("csr");
    wraps = flag("am");
    wraps_late = flag("xenl");
    erases_in_colour = flag("bce");
    // Where the output turns a line feed into CR LF, one moves to the
    // start of the next row, not straight down.
    struct termios modes = {};
    bool returns = tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST)
        && (modes.c_oflag & ONLCR);
    if (returns && strings.down_one && std::strchr(strings.down_one, '\n'))
        strings.down_one = nullptr;
    scroll_returns = returns && scroll_line && std::strchr(scroll_line, '\n');
    for (auto& row : wanted) {
        for (cell& each : row)
            each = cell{{' '}, 1, plain_look()};
    }
    for (auto& row : wanted_source) {
        for (wchar_t& each : row)
            each = L' ';
    }
    painter_forget();
}

void painter_assume_erased()
{
    for (auto& row : state.shown) {
        for (cell& each : row)
            each = cell{{' '}, 1, plain_look()};
    }
    state.shown_known = true;
    state.cursor.known = false;
    state.pen_known = false;
    just_erased = true;
    std::memset(row_wanted, 1, sizeof row_wanted);
}

void painter_forget()
{
    state.shown_known = false;
    state.cursor.known = false;
    just_erased = false;
}

void painter_blank()
{
    if (!just_erased)
        state.shown_known = false;
}

namespace {

// The bytes and the width of a character in a cell starting at `column`.
int make_cell(cell& each, wchar_t character, int column)
{
    if (character >= 0x20 && character < 0x7F) {
        each.text[0] = static_cast<char>(character);  // ASCII: itself in every locale
        each.length = 1;
        return 1;
    }
    int width = wcwidth(character);
    std::mbstate_t shift = {};
    char bytes[MB_LEN_MAX];
    std::size_t length = wcrtomb(bytes, character, &shift);
    if (width < 1 || width > 2 || column + width > screen_columns || length == 0
        || length > sizeof each.text) {
        width = 1;  // nothing the terminal can be sure to draw in its place
        bytes[0] = '?';
        length = 1;
    }
    std::memcpy(each.text, bytes, length);
    each.length = static_cast<signed char>(length);
    return width;
}

}  // namespace

void painter_want_row(int row, const wchar_t* characters, int count, const terminal_look& look)
{
    if (row < 0 || row >= screen_rows)
        return;
    cell* cells = wanted[row];
    wchar_t* sources = wanted_source[row];
    bool changed = false;
    int text_bytes = 0;
    int column = 0;
    for (int i = 0; i < count && column < screen_columns; i++) {
        cell& each = cells[column];
        changed = changed || !same_look(each.look, look);
        each.look = look;
        int width;
        if (sources[column] == characters[i] && each.length > 0) {
            // Made from this character before: the same bytes and width.
            width = column + 1 < screen_columns && cells[column + 1].length == 0 ? 2 : 1;
        } else {
            changed = true;
            sources[column] = characters[i];
            width = make_cell(each, characters[i], column);
        }
        if (!is_blank(each))
            text_bytes += each.length;
        if (width == 2) {
            changed = changed || cells[column + 1].length != 0;
            cells[column + 1] = cell{{0}, 0, look};
        }
        column += width;
    }
    for (; column < screen_columns; column++) {
        changed = changed || !same_look(cells[column].look, look) || !is_blank(cells[column]);
        cells[column] = cell{{' '}, 1, look};
        sources[column] = L' ';
    }
    if (row == screen_rows - 1) {
        // The bottom-right corner may be left unwritten (it scrolls some terminals).
        for (int c = screen_columns - 2; c < screen_columns; c++)
            text_bytes -= cells[c].length > 0 && !is_blank(cells[c]) ? cells[c].length : 0;
    }
    row_text_bytes[row] = text_bytes;
    if (changed)
        row_wanted[row] = true;
}

void painter_paint(int scrolled, int row, int column)
{
    // A full repaint erases first: of the terminal before the paint, only
    // where the cursor is and the look count.
    cursor_place cursor_before = state.cursor;
    terminal_look pen_before = state.pen;
    bool pen_known_before = state.pen_known;
    begin(primary, true);
    bool known = state.shown_known;
    if (known)
        paint_difference(scrolled, row, column);
    else
        paint_afresh(row, column);
    output* chosen = &primary;
    if (known && !primary.flushed && primary.length > bytes_worth_a_trial
        && !cheaper_than_any_full_repaint(primary.length)) {
        after_difference = state;
        state.cursor = cursor_before;
        state.pen = pen_before;
        state.pen_known = pen_known_before;
        begin(alternative, false);
        paint_afresh(row, column);
        if (!alternative.overflowed && alternative.length < primary.length)
            chosen = &alternative;
        else
            state = after_difference;
    }
    flush_output(*chosen);
    out = &primary;
    std::memset(row_wanted, 0, sizeof row_wanted);
    just_erased = false;
}

void painter_erase(const terminal_look& look)
{
    begin(primary, true);
    if (erases_in_colour)
        change_look(terminal_look{look.foreground, look.background, 0});
    send_capability(erase_screen);
    painter_forget();
}

void painter_write_at(
    int row, int column, const wchar_t* characters, int count, const terminal_look& look)
{
    if (strings.to_place == nullptr)
        return;
    send_capability(tiparm(strings.to_place, row, column));
    change_look(look);
    for (int i = 0; i < count; i++) {
        std::mbstate_t shift = {};
        char bytes[MB_LEN_MAX];
        std::size_t length = wcrtomb(bytes, characters[i], &shift);
        if (length == static_cast<std::size_t>(-1))
            send("?", 1);
        else
            send(bytes, static_cast<int>(length));
    }
    state.cursor.known = false;
}

void painter_flush()
{
    flush_output(*out);
}

void painter_leave()
{
    begin(primary, true);
    bool coloured = !state.pen_known || !same_look(state.pen, plain_look());
    if (coloured)
        send_capability(strings.reset_look);
    state.pen = plain_look();
    state.pen_known = strings.reset_look != nullptr;
    bool themed = false;
    for (int c = 0; c < screen_columns && !themed; c++)
        themed = !same_look(wanted[screen_rows - 1][c].look, plain_look());
    if (themed && erase_line) {
        move_cursor(LINES - 1, 0, false);
        send_capability(erase_line);
    }
    flush_output(primary);
    painter_forget();
}
