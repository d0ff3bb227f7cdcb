/*
 * Turns Windows digits into curses numbers by swapping the red and blue bits, then fits the look
 * to the colours available: sixteen as they are, eight with bold for a bright foreground, fewer
 * with reverse video alone.
 */
#include "terminal_colours.h"

namespace {

// White, light grey and the bright colours other than dark grey: the
// backgrounds a monochrome terminal should show as reverse video.
bool light_background(int curses_colour)
{
    return curses_colour == 7 || curses_colour > 8;
}

}  // namespace

int curses_colour_of_windows_digit(int windows_digit)
{
    int w = windows_digit & 15;
    // For 6 (blue bit clear, green and red set) this gives 2 | 1 = 3.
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
        // A bright background loses its brightness here: 12 becomes 9, then 1.
        look.background = background & 7;
        look.bold = foreground >= 8;
    } else {
        look.foreground = -1;
        look.background = -1;
        look.reverse = light_background(background);
    }
    return look;
}
