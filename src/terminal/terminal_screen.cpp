#define NCURSES_WIDECHAR 1
#include "terminal_screen.h"

#include <curses.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include "console_platform.h"
#include "screen_grid.h"
#include "terminal.h"
#include "terminal_colours.h"
#include "terminal_row.h"
#include "terminal_size.h"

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

void paint_grid(screen_grid& grid, bool every_row)
{
    for (int row = 0; row < screen_rows; row++) {
        if (every_row || grid.row_changed[row])
            paint_row(grid, row);
        grid.row_changed[row] = false;
    }
    wmove(stdscr, grid.row, grid.column);
    wnoutrefresh(stdscr);
    doupdate();
}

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
    if (shown_grid && !terminal_too_small()) {
        werase(stdscr);
        size_notice_cleared();
        paint_grid(*shown_grid, true);
    } else if (shown_grid) {
        show_size_notice();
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
    if (!terminal_is_open())
        return;
    if (terminal_too_small()) {
        show_size_notice();
        return;
    }
    bool every_row = size_notice_shown();
    if (every_row) {
        werase(stdscr);
        size_notice_cleared();
    }
    paint_grid(grid, every_row);
}
