/*
 * Lays out the notice for a window too small for the grid, switches between the two, and decides
 * what becomes of keys typed meanwhile. The switch sets `showing`, which the key and sleep
 * functions read, so keys follow what was last drawn. An Esc dropped under the notice sets
 * `quit_pending`, which stays set until size_notice_pass_keys reports it.
 */
#include "size_notice.h"

#include <cstdio>
#include <cstring>

#include "gbk.h"
#include "key_codes.h"
#include "program_texts.h"
#include "screen_grid.h"

namespace {

bool showing;
bool quit_pending;

// --- the text ---------------------------------------------------------------

// The bytes of whole characters of `text` that fit in `columns`.
int fitting_length(const char* text, int length, int columns)
{
    int fits = 0;
    while (fits < length) {
        // A lead byte that ends the text counts as one column, so the byte after it is never
        // taken.
        int character
            = gbk_lead_byte(static_cast<unsigned char>(text[fits])) && fits + 1 < length ? 2 : 1;
        if (fits + character > columns)
            break;
        fits += character;
    }
    return fits;
}

void add_centred(size_notice_text& notice, int row, int rows, int columns, const char* text)
{
    // In a window of one row the middle is row 0, so the lines meant for rows -1 and 1 are left
    // out.
    if (row < 0 || row >= rows)
        return;
    size_notice_line& line = notice.lines[notice.count++];
    std::snprintf(line.text, sizeof line.text, "%s", text);
    int width = static_cast<int>(std::strlen(line.text));
    line.row = row;
    // A line of 17 bytes in 80 columns starts at (80 - 17) / 2 = 31; one wider than the window
    // starts at 0 and is cut.
    line.column = columns > width ? (columns - width) / 2 : 0;
    line.length = fitting_length(line.text, width, columns - line.column);
}

// --- keys under it ----------------------------------------------------------

bool take_quit()
{
    bool pending = quit_pending;
    quit_pending = false;
    return pending;
}

}  // namespace

size_notice_text size_notice_lay_out(
    int rows, int columns, bool chinese, const size_notice_window& window)
{
    char chinese_size[128];
    char english_size[128];
    std::snprintf(chinese_size, sizeof chinese_size, TEXT_WINDOW_TOO_SMALL, window.chinese,
        screen_columns, screen_rows, columns, rows);
    std::snprintf(english_size, sizeof english_size,
        "Please enlarge the %s to at least %d x %d (now %d x %d)", window.english, screen_columns,
        screen_rows, columns, rows);

    size_notice_text notice = {};
    int middle = rows / 2;
    if (chinese) {
        add_centred(notice, middle - 1, rows, columns, chinese_size);
        add_centred(notice, middle, rows, columns, english_size);
        add_centred(notice, middle + 1, rows, columns, TEXT_ESC_QUITS);
    } else {
        add_centred(notice, middle - 1, rows, columns, english_size);
        add_centred(notice, middle, rows, columns, "Press Esc to quit");
    }
    return notice;
}

void size_notice_show(screen_grid& grid, bool afresh, const size_notice_screen& screen)
{
    if (screen.too_small()) {
        if (afresh || !showing)
            screen.show_notice();
        showing = true;
        return;
    }
    if (afresh || showing) {
        screen.blank();
        showing = false;
        // Blanking wiped rows the grid may hold as unchanged, so all are marked before the paint.
        grid_mark_all_changed(grid);
    }
    screen.paint(grid);
}

bool size_notice_wants_keys()
{
    return !quit_pending;
}

int size_notice_pass_keys(const key_press* presses, int count)
{
    // A quit noted during a sleep is still reported here after the grid has come back, and the
    // presses read with it are dropped.
    if (!showing && !quit_pending)
        return count;
    size_notice_drop_keys(presses, count);
    return take_quit() ? platform_quit_request : 0;
}

size_notice_sleep size_notice_begin_sleep(long long now_ms, int milliseconds)
{
    return size_notice_sleep{now_ms + milliseconds, false, 0};
}

// A 200 ms sleep begun at 1000 has its deadline at 1200: at 1150 the step may wait 50 ms, at 1200
// the sleep is over. The request to quit is only looked at, not cleared.
bool size_notice_sleep_goes_on(size_notice_sleep& sleep, long long now_ms)
{
    long long remaining = sleep.deadline_ms - now_ms;
    if (quit_pending || remaining <= 0)
        return false;
    // Set anew for each step, since the notice may come or go during a sleep.
    sleep.reads_keys = showing;
    sleep.timeout_ms = static_cast<int>(remaining);
    return true;
}

// Drops the presses, noting an Esc among them.
void size_notice_drop_keys(const key_press* presses, int count)
{
    for (int i = 0; i < count; i++) {
        const key_press& press = presses[i];
        if (!press.typed_text && press.count == 1 && press.codes[0] == key_escape)
            quit_pending = true;
    }
}
