#define NCURSES_WIDECHAR 1
#include "terminal_screen.h"

#include <curses.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include "console_platform.h"
#include "gbk.h"
#include "screen_grid.h"
#include "size_notice.h"
#include "terminal.h"
#include "terminal_colours.h"
#include "terminal_row.h"

namespace {

constexpr short theme_pair = 1;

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

void paint_grid(screen_grid& grid)
{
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
    size_notice_text notice
        = size_notice_lay_out(LINES, COLS, platform_can_show_chinese(), {"终端", "terminal"});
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

// --- colours ----------------------------------------------------------------

void apply_colours()
{
    int colours = has_colors() ? COLORS : 0;
    curses_look look = curses_look_for(wanted_background, wanted_foreground, colours);
    short pair = 0;
    if (!look.terminal_default && colours > 0) {
        init_pair(
            theme_pair, static_cast<short>(look.foreground), static_cast<short>(look.background));
        pair = theme_pair;
    }
    chtype attributes = COLOR_PAIR(pair);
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
