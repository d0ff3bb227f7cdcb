// How a Windows colour command's digits come out on a curses terminal with
// a given number of colours. Pure arithmetic, kept apart from curses so that
// it can be tested without a terminal.
#pragma once

// Windows colour digits are BGR-ordered (1 blue, 4 red), curses colours RGB
// (1 red, 4 blue); bit 3 is "bright" in both. 12 (light red) becomes 9.
int curses_colour_of_windows_digit(int windows_digit);

struct curses_look {
    bool terminal_default;  // no theme: the terminal's own colours (pair 0)
    int foreground;         // curses colour numbers, used when the terminal has colours
    int background;
    bool bold;     // stands in for a bright foreground on an 8-colour terminal
    bool reverse;  // stands in for a light background on a terminal without colours
};

// The look for Windows digits (background, foreground) on a terminal with
// `colours` colours (curses' COLORS; 0 when it has none). A negative
// background asks for the terminal's own colours.
curses_look curses_look_for(int windows_background, int windows_foreground, int colours);
