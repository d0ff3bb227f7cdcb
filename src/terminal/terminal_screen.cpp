#define NCURSES_WIDECHAR 1
#include "terminal_screen.h"

#include <curses.h>

#include <cstddef>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console_platform.h"
#include "gbk.h"
#include "program_texts.h"
#include "screen_grid.h"
#include "size_notice.h"
#include "terminal.h"
#include "terminal_painter.h"

namespace {

// --- a row's characters ---------------------------------------------------------

// Box-drawing characters whose stroke runs on to the right, by the weight of
// that stroke: in a two-column cell the second column carries the line on.
const wchar_t light_to_the_right[] = {0x2500, 0x250C, 0x2514, 0x251C, 0x252C, 0x2534, 0x253C,
    0x2553, 0x2559, 0x255F, 0x2565, 0x2568, 0x256B, 0x256D, 0x2570};  // ─ ┌ └ ├ ┬ ┴ ┼ ... ╭ ╰
const wchar_t heavy_to_the_right[]
    = {0x2501, 0x250F, 0x2517, 0x2523, 0x2533, 0x253B, 0x254B};  // ━ ┏ ┗ ┣ ┳ ┻ ╋
const wchar_t double_to_the_right[] = {0x2550, 0x2552, 0x2554, 0x2558, 0x255A, 0x255E, 0x2560,
    0x2564, 0x2566, 0x2567, 0x2569, 0x256A, 0x256C};  // ═ ╒ ╔ ╘ ╚ ╞ ╠ ╤ ╦ ╧ ╩ ╪ ╬
const wchar_t dashed_horizontals[] = {0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D};

template <std::size_t count> bool one_of(const wchar_t (&characters)[count], wchar_t character)
{
    for (wchar_t each : characters) {
        if (each == character)
            return true;
    }
    return false;
}

wchar_t horizontal_continuation(wchar_t character)
{
    if (one_of(light_to_the_right, character))
        return 0x2500;
    if (one_of(heavy_to_the_right, character))
        return 0x2501;
    if (one_of(double_to_the_right, character))
        return 0x2550;
    if (one_of(dashed_horizontals, character))
        return character;
    return 0;
}

// What goes into the second column of a double-byte character drawn one
// column wide: blocks and horizontal lines repeat, and box corners and tees
// that open to the right carry their line on, so bars, rules and frames stay
// unbroken; anything else is followed by a space.
wchar_t second_column_fill(wchar_t character)
{
    if (character >= 0x2500 && character <= 0x257F) {
        wchar_t line = horizontal_continuation(character);
        return line ? line : L' ';  // verticals and right-hand corners end here
    }
    bool lower_block = character >= 0x2580 && character <= 0x2588;  // ▀ ▁ .. ▇ █
    bool shade = character >= 0x2591 && character <= 0x2594;        // ░ ▒ ▓ ▔
    bool dash = character == 0x2014 || character == 0x2015;  // "—" and "―" make a rule in pairs
    return lower_block || shade || dash ? character : L' ';
}

// A one-column character for a single-byte cell: controls show as blanks,
// anything the terminal cannot draw narrow as "?".
wchar_t single_column_character(unsigned char byte)
{
    if (byte < 0x20 || byte == 0x7F)
        return L' ';
    if (byte < 0x80)
        return byte;  // printable ASCII: one column in every locale
    wchar_t character = byte < 0x80 ? byte : static_cast<wchar_t>(gbk_to_unicode(byte, 0));
    return wcwidth(character) == 1 ? character : L'?';
}

// --- colours ----------------------------------------------------------------------

// White, light grey and the bright colours other than dark grey: the
// backgrounds a monochrome terminal should show as reverse video.
bool light_background(int curses_colour)
{
    return curses_colour == 7 || curses_colour > 8;
}

screen_grid* shown_grid;     // the last grid shown, repainted after a resize
int wanted_background = -1;  // Windows digits; negative: the terminal's own colours
int wanted_foreground = 7;
terminal_look grid_look = {-1, -1, 0};  // what the wanted colours come to on this terminal
bool look_changed;                      // every row to be painted in it

// --- screen -----------------------------------------------------------------

void paint_grid(screen_grid& grid)
{
    bool every_row = look_changed;
    look_changed = false;
    for (int row = 0; row < screen_rows; row++) {
        if (every_row || grid.row_changed[row]) {
            wchar_t characters[screen_columns + 1];
            int count = terminal_row_characters(grid, row, characters);
            painter_want_row(row, characters, count, grid_look);
        }
        grid.row_changed[row] = false;
    }
    int scrolled = grid.scrolled;
    grid.scrolled = 0;
    painter_paint(scrolled, grid.row, grid.column);
}

// The notice's GBK lines as wide characters, laid out on the terminal as it
// is: it is never kept in the painter's picture of the grid.
void show_size_notice()
{
    painter_erase(grid_look);
    size_notice_text notice = size_notice_lay_out(
        LINES, COLS, platform_can_show_chinese(), {TEXT_WINDOW_TERMINAL, "terminal"});
    for (int i = 0; i < notice.count; i++) {
        const size_notice_line& line = notice.lines[i];
        wchar_t wide[sizeof line.text];
        int count = 0;
        for (int at = 0; at < line.length; at++) {
            unsigned char lead = static_cast<unsigned char>(line.text[at]);
            unsigned char trail = 0;
            if (gbk_lead_byte(lead) && at + 1 < line.length)
                trail = static_cast<unsigned char>(line.text[++at]);
            wide[count++] = static_cast<wchar_t>(gbk_to_unicode(lead, trail));
        }
        painter_write_at(line.row, line.column, wide, count, grid_look);
    }
    painter_flush();
}

bool terminal_too_small()
{
    return LINES < screen_rows || COLS < screen_columns;
}

void blank_screen()
{
    painter_blank();
}

const size_notice_screen terminal_screen
    = {terminal_too_small, show_size_notice, blank_screen, paint_grid};

}  // namespace

int terminal_row_characters(const screen_grid& grid, int row, wchar_t out[screen_columns + 1])
{
    const unsigned char* bytes = grid.bytes[row];
    const unsigned char* kinds = grid.kinds[row];
    int count = 0;
    int column = 0;
    while (column < screen_columns) {
        bool pair = kinds[column] == cell_lead && column + 1 < screen_columns
            && kinds[column + 1] == cell_trail;
        if (!pair) {
            // A stray half of a double-byte character shows as a blank.
            out[count++]
                = kinds[column] == cell_single ? single_column_character(bytes[column]) : L' ';
            column += 1;
            continue;
        }
        wchar_t character = static_cast<wchar_t>(gbk_to_unicode(bytes[column], bytes[column + 1]));
        int width = wcwidth(character);
        if (width == 2) {
            out[count++] = character;
        } else if (width == 1) {
            out[count++] = character;
            out[count++] = second_column_fill(character);
        } else {
            // Not drawable in this locale (no UTF-8, say): keep the two columns.
            out[count++] = L'?';
            out[count++] = L' ';
        }
        column += 2;
    }
    out[count] = L'\0';
    return count;
}

int curses_colour_of_windows_digit(int windows_digit)
{
    int w = windows_digit & 15;
    return (w & 8) | ((w & 1) << 2) | (w & 2) | ((w & 4) >> 2);
}

curses_look curses_look_for(int windows_background, int windows_foreground, int colours)
{
    curses_look look = {};
    if (windows_background < 0) {
        look.terminal_default = true;
        look.foreground = -1;
        look.background = -1;
        return look;
    }
    int foreground = curses_colour_of_windows_digit(windows_foreground);
    int background = curses_colour_of_windows_digit(windows_background);
    if (colours >= 16) {
        look.foreground = foreground;
        look.background = background;
    } else if (colours >= 8) {
        look.foreground = foreground & 7;
        look.background = background & 7;
        look.bold = foreground >= 8;
    } else {
        look.foreground = -1;
        look.background = -1;
        look.reverse = light_background(background);
    }
    return look;
}

// --- colours ----------------------------------------------------------------

void apply_colours()
{
    int colours = has_colors() ? COLORS : 0;
    curses_look look = curses_look_for(wanted_background, wanted_foreground, colours);
    unsigned char attributes = 0;
    if (look.bold)
        attributes |= look_bold;
    if (look.reverse)
        attributes |= look_reverse;
    grid_look = terminal_look{
        static_cast<short>(look.foreground), static_cast<short>(look.background), attributes};
    look_changed = true;
}

// Curses' own update, with nothing of the grid ever given to it, only
// enters: the alternate screen, the modes, and an erase.
void enter_screen()
{
    wnoutrefresh(stdscr);
    doupdate();
    painter_assume_erased();
}

namespace {

// Curses keeps LINES and COLS, and the size its ending leaves the cursor
// at the bottom of.
void follow_terminal_size()
{
    struct winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
}

}  // namespace

void repaint_everything()
{
    follow_terminal_size();
    painter_forget();
    if (shown_grid)
        size_notice_show(*shown_grid, true, terminal_screen);
}

void repaint_after_stop()
{
    enter_screen();
    follow_terminal_size();
    if (shown_grid)
        size_notice_show(*shown_grid, true, terminal_screen);
}

// --- the console's seam -----------------------------------------------------

void platform_set_colours(int background, int foreground)
{
    wanted_background = background;
    wanted_foreground = foreground;
    if (terminal_is_open())
        apply_colours();
}

void platform_show(screen_grid& grid)
{
    shown_grid = &grid;
    if (terminal_is_open())
        size_notice_show(grid, false, terminal_screen);
}

bool platform_message_box(const char*, const char*)
{
    return false;  // a terminal has none: the console draws it
}
