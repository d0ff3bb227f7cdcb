// The Windows console backend. The grid is written with WriteConsoleA in
// code page 936, only where the console shows something else (see
// console_painter.h); keys are waited for with WaitForMultipleObjects and
// read with ReadConsoleInputW, so a waiting program uses no processor time.
//
// Windows' console keeps a double-byte character in two cells, as the grid
// does. A console that keeps it in one (wine's) would hold every row with
// Chinese in it shifted against the grid, and a row of 120 cells wider than
// its window, so that what it draws later lands beside the text shown: there
// the grid is written cell for cell, the character's second column a
// zero-width space, and the console's cells stay the grid's columns.
#include <cstdio>
#include <windows.h>

#include "console_keys.h"
#include "console_painter.h"
#include "console_platform.h"
#include "console_session.h"
#include "ending_action.h"
#include "gbk_wide.h"
#include "key_codes.h"
#include "program_texts.h"
#include "screen_grid.h"
#include "size_notice.h"

namespace {

bool opened;
console_picture picture;
screen_grid* shown_grid;          // the last grid shown, repainted after a resize
COORD console_cursor = {-1, -1};  // where the console's cursor is, as far as known
WORD text_attributes;
bool wide_in_one_cell;  // the console keeps a double-byte character in one cell

// --- the size -----------------------------------------------------------------

struct console_size {
    int columns;
    int rows;
};

// What the program can draw on: the window, within the buffer.
console_size visible_size()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console_session().output, &info))
        return {0, 0};
    int columns = info.srWindow.Right - info.srWindow.Left + 1;
    int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return {columns < info.dwSize.X ? columns : info.dwSize.X,
        rows < info.dwSize.Y ? rows : info.dwSize.Y};
}

bool console_too_small()
{
    console_size size = visible_size();
    return size.columns < screen_columns || size.rows < screen_rows;
}

// --- writing --------------------------------------------------------------------

void move_console_cursor(int row, int column)
{
    COORD position = {static_cast<SHORT>(column), static_cast<SHORT>(row)};
    if (position.X == console_cursor.X && position.Y == console_cursor.Y)
        return;
    // Outside the buffer the call fails and the cursor stays where it was.
    if (SetConsoleCursorPosition(console_session().output, position))
        console_cursor = position;
}

// The grid's cells as the console's: a column each, the second column of
// a double-byte character a zero-width space after the character.
void write_cells_at(const screen_grid& grid, const console_run& run)
{
    CHAR_INFO cells[screen_columns];
    for (int i = 0; i < run.length; i++) {
        int column = run.column + i;
        const unsigned char* bytes = &grid.bytes[run.row][column];
        char character[3] = {static_cast<char>(bytes[0]), 0, 0};
        if (grid.kinds[run.row][column] == cell_lead && i + 1 < run.length)
            character[1] = static_cast<char>(bytes[1]);
        wchar_t wide[3] = {L' ', 0, 0};
        if (grid.kinds[run.row][column] == cell_trail)
            wide[0] = 0x200B;
        else
            wide_from_gbk(character, wide, 3);
        cells[i].Char.UnicodeChar = wide[0];
        cells[i].Attributes = text_attributes;
    }
    SMALL_RECT area = {static_cast<SHORT>(run.column), static_cast<SHORT>(run.row),
        static_cast<SHORT>(run.column + run.length - 1), static_cast<SHORT>(run.row)};
    WriteConsoleOutputW(console_session().output, cells, COORD{static_cast<SHORT>(run.length), 1},
        COORD{0, 0}, &area);
}

// Writes a full-width space where nothing shows yet and looks where the
// cursor went: one cell on, and the console keeps such a character in one.
bool console_keeps_wide_in_one_cell()
{
    HANDLE output = console_session().output;
    if (!SetConsoleCursorPosition(output, COORD{0, 0}))
        return false;
    DWORD written = 0;
    WriteConsoleA(output, "\xA1\xA1", 2, &written, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    bool one = GetConsoleScreenBufferInfo(output, &info) && info.dwCursorPosition.X == 1;
    console_cursor = {-1, -1};
    return one;
}

void write_at(int row, int column, const char* bytes, int length)
{
    move_console_cursor(row, column);
    DWORD written = 0;
    WriteConsoleA(console_session().output, bytes, static_cast<DWORD>(length), &written, nullptr);
    console_cursor = {-1, -1};  // past the text, or wrapped: no longer known
}

// Every cell blank in the current colours.
void blank_console()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE output = console_session().output;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterA(output, ' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(output, text_attributes, cells, COORD{0, 0}, &done);
    picture_blank(picture);
}

// Scrolls the console's rows of the grid up as the grid scrolled, blanks in
// the current colours coming in at the bottom, so that only the rows that
// then differ are written. Where the console refuses, every row is written.
void scroll_console(int lines)
{
    if (lines >= screen_rows)
        return;
    SMALL_RECT moved = {0, static_cast<SHORT>(lines), screen_columns - 1, screen_rows - 1};
    SMALL_RECT screen = {0, 0, screen_columns - 1, screen_rows - 1};
    CHAR_INFO blank = {};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = text_attributes;
    if (ScrollConsoleScreenBufferW(console_session().output, &moved, &screen, COORD{0, 0}, &blank))
        picture_scroll(picture, lines);
}

void paint_grid(screen_grid& grid)
{
    if (grid.scrolled > 0)
        scroll_console(grid.scrolled);
    grid.scrolled = 0;
    for (int row = 0; row < screen_rows; row++) {
        if (!grid.row_changed[row])
            continue;
        grid.row_changed[row] = false;
        console_run run;
        if (!picture_row_run(picture, grid, row, run))
            continue;
        if (wide_in_one_cell)
            write_cells_at(grid, run);
        else
            write_at(run.row, run.column,
                reinterpret_cast<const char*>(&grid.bytes[run.row][run.column]), run.length);
    }
    move_console_cursor(grid.row, grid.column);
}

// The bottom row is left alone: a write that reaches its last cell scrolls
// the whole buffer up a line.
void show_size_notice()
{
    blank_console();
    console_size size = visible_size();
    size_notice_text notice = size_notice_lay_out(
        size.rows, size.columns, true, {TEXT_WINDOW_CONSOLE, "console window"});
    for (int i = 0; i < notice.count; i++) {
        const size_notice_line& line = notice.lines[i];
        if (line.row < size.rows - 1)
            write_at(line.row, line.column, line.text, line.length);
    }
}

// The console may have moved or reflowed what it showed: whichever is
// shown is drawn again whole.
const size_notice_screen console_screen
    = {console_too_small, show_size_notice, blank_console, paint_grid};

void follow_size_change()
{
    if (shown_grid)
        size_notice_show(*shown_grid, true, console_screen);
}

// --- the end --------------------------------------------------------------------

void end_if_requested()
{
    if (console_session_ending_requested())
        console_session_end_by_request();
}

bool input_waiting()
{
    return WaitForSingleObject(console_session().input, 0) == WAIT_OBJECT_0;
}

// Reads every record the console holds (at least one is there) into presses,
// up to `capacity` of them: a burst of keys is handled whole before the next
// paint, so it paints once. A read takes at most 128 records, the rest wait.
int read_records(key_press* out, int capacity)
{
    int stored = 0;
    bool resized = false;
    do {
        INPUT_RECORD records[128];
        int room = capacity - stored;
        DWORD wanted = static_cast<DWORD>(room < 128 ? room : 128);
        DWORD got = 0;
        if (!ReadConsoleInputW(console_session().input, records, wanted, &got)) {
            // The console is gone: nothing more will ever come.
            run_ending_action();
            console_session_restore();
            ExitProcess(1);
        }
        for (DWORD i = 0; i < got; i++) {
            if (records[i].EventType == KEY_EVENT)
                stored += key_presses_from_record(
                    records[i].Event.KeyEvent, out + stored, capacity - stored);
            else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT)
                resized = true;
        }
    } while (stored < capacity && input_waiting());
    // A drag gives many size events; the console's size now is what counts.
    if (resized && opened)
        follow_size_change();
    return stored;
}

// Ctrl+C that the console sent as events, as the key 3 it is with
// processed input off; what does not fit waits for the next read.
int ctrl_c_keys(key_press* out, int capacity)
{
    long events = console_session_take_ctrl_c_events();
    int stored = 0;
    for (; stored < capacity && stored < events; stored++)
        out[stored] = key_press{1, {key_ctrl_c, 0}, false};
    if (events > stored)
        console_session_give_back_ctrl_c_events(events - stored);
    return stored;
}

// Keys, Ctrl+C events and the request to end are waited for together, so
// a waiting program uses no processor time.
int wait_presses(key_press* out, int capacity, int timeout_ms)
{
    end_if_requested();
    if (capacity < 1)
        return 0;
    HANDLE waits[3] = {console_session().input, console_session().wake, console_session().ctrl_c};
    DWORD timeout = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    DWORD woken = WaitForMultipleObjects(3, waits, FALSE, timeout);
    end_if_requested();
    if (woken == WAIT_OBJECT_0 + 2)
        return ctrl_c_keys(out, capacity);
    if (woken != WAIT_OBJECT_0)
        return 0;
    return read_records(out, capacity);
}

// Only the request to end wakes it; keys typed meanwhile stay queued.
void rest(int timeout_ms)
{
    WaitForSingleObject(console_session().wake, static_cast<DWORD>(timeout_ms));
    end_if_requested();
}

long long now_ms()
{
    return static_cast<long long>(GetTickCount64());
}

}  // namespace

bool platform_is_interactive()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)
        && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

void platform_open()
{
    if (opened)
        return;
    if (!console_session_open()) {
        std::fputs("tasknote: needs a console window\n", stderr);
        std::exit(1);
    }
    opened = true;
    text_attributes = console_session_original_attributes();
    wide_in_one_cell = console_keeps_wide_in_one_cell();
    blank_console();
}

void platform_show(screen_grid& grid)
{
    shown_grid = &grid;
    if (opened)
        size_notice_show(grid, false, console_screen);
}

void platform_set_colours(int background, int foreground)
{
    text_attributes = background < 0
        ? console_session_original_attributes()
        : static_cast<WORD>((background & 0xF) << 4 | (foreground & 0xF));
    if (!opened)
        return;
    // As "color" does: every cell of the buffer, text already shown
    // included, and everything written later.
    HANDLE output = console_session().output;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(output, &info)) {
        DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputAttribute(output, text_attributes, cells, COORD{0, 0}, &done);
    }
    SetConsoleTextAttribute(output, text_attributes);
}

bool platform_can_show_chinese()
{
    return true;  // code page 936 is the console's while tasknote runs
}

// The console's records are read and made presses here, and handed on to
// the size notice, which passes them or drops them: a key goes one way.
int platform_read_keys(key_press* out, int capacity)
{
    int count = size_notice_wants_keys() ? wait_presses(out, capacity, -1) : 0;
    return size_notice_pass_keys(out, count);
}

void platform_sleep(int milliseconds)
{
    end_if_requested();
    size_notice_sleep sleep = size_notice_begin_sleep(now_ms(), milliseconds);
    while (size_notice_sleep_goes_on(sleep, now_ms())) {
        key_press presses[64];
        if (sleep.reads_keys)
            size_notice_drop_keys(presses, wait_presses(presses, 64, sleep.timeout_ms));
        else
            rest(sleep.timeout_ms);
    }
}
