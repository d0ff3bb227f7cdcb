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

// --- screen -----------------------------------------------------------------

void paint_row(const screen_grid& grid, int row)
{
    wchar_t characters[screen_columns + 1];
    int count = terminal_row_characters(grid, row, characters);
    // Blanking the row first means no character is ever written over half
    // of a wide one, which would put curses a column out of step with the
    // terminal. Only the difference reaches the terminal.
    wmove(stdscr, row, 0);
    wclrtoeol(stdscr);
    // At the bottom-right corner curses draws the last character but
    // reports an error; the row is complete either way.
    waddnwstr(stdscr, characters, count);
}

bool usable(const char* capability)
{
    return capability != nullptr && capability != reinterpret_cast<char*>(-1);
}

// Scrolls the terminal's rows of the grid up as the grid scrolled, and
// curses' picture of the terminal (curscr) with them, so that curses then
// sends only the rows that differ; its own search for moved lines misses
// rows that are alike. The lines scrolled in are blank in the colours of
// pair 0, as the picture has them. Where the terminal cannot scroll
// the grid's rows alone, curses repaints them.
void scroll_terminal(int lines)
{
    const char* index = tigetstr("ind");
    const char* region = tigetstr("csr");
    bool whole_terminal = LINES == screen_rows;
    if (lines >= screen_rows || !usable(index) || (!whole_terminal && !usable(region)))
        return;
    // Without back-colour erase the terminal fills the lines it scrolls in
    // with its own colours, not the theme's, which curses takes for blank.
    if (wanted_background >= 0 && tigetflag("bce") <= 0)
        return;
    vidattr(A_NORMAL);
    int row = 0;
    int column = 0;
    getyx(curscr, row, column);
    if (!whole_terminal) {
        putp(tparm(region, 0, screen_rows - 1));
        row = column = -1;  // where the region put the cursor is the terminal's choice
    }
    // Index on the bottom row scrolls and keeps the column: the cursor stays
    // under the text it was after.
    int stay = column >= 0 && column < screen_columns ? column : 0;
    mvcur(row, column, screen_rows - 1, stay);
    for (int i = 0; i < lines; i++)
        putp(index);
    if (!whole_terminal) {
        putp(tparm(region, 0, LINES - 1));
        mvcur(-1, -1, screen_rows - 1, stay);
    }
    scrollok(curscr, TRUE);
    wsetscrreg(curscr, 0, screen_rows - 1);
    wscrl(curscr, lines);
    scrollok(curscr, FALSE);
}

void paint_grid(screen_grid& grid)
{
    if (grid.scrolled > 0)
        scroll_terminal(grid.scrolled);
    grid.scrolled = 0;
    for (int row = 0; row < screen_rows; row++) {
        if (grid.row_changed[row])
            paint_row(grid, row);
        grid.row_changed[row] = false;
    }
    wmove(stdscr, grid.row, grid.column);
    wnoutrefresh(stdscr);
    doupdate();
}

// The notice's GBK lines as the wide characters curses draws.
void show_size_notice()
{
    werase(stdscr);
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
        mvwaddnwstr(stdscr, line.row, line.column, wide, count);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

bool terminal_too_small()
{
    return LINES < screen_rows || COLS < screen_columns;
}

void blank_screen()
{
    werase(stdscr);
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
    // The theme's colours are those of pair 0, which curses takes for the
    // terminal's own: a clear then leaves every cell in them as far as curses
    // knows, so that a repaint sends each cell once and erases nothing twice.
    if (colours > 0 && look.terminal_default)
        assume_default_colors(-1, -1);
    else if (colours > 0)
        assume_default_colors(look.foreground, look.background);
    chtype attributes = COLOR_PAIR(0);
    if (look.bold)
        attributes |= A_BOLD;
    if (look.reverse)
        attributes |= A_REVERSE;
    // The background recolours every cell on the screen at once, text
    // already shown included, and is the colour of everything written later.
    wbkgd(stdscr, ' ' | attributes);
}

void repaint_everything()
{
    struct winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    if (shown_grid) {
        size_notice_show(*shown_grid, true, terminal_screen);
    } else {
        wnoutrefresh(stdscr);
        doupdate();
    }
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
