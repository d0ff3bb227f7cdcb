// The painter: what the terminal shows of the screen grid, kept cell by cell
// (its characters and their look), and the least that turns it into what is
// wanted, sent in one write. Each cursor move is the cheapest the terminal
// offers and each look change the shortest (terminal_sequences.h); a full
// repaint erases in the commonest background and writes only what does not
// look erased. Curses enters and leaves the terminal and keeps its modes;
// it never writes the screen's content.
#pragma once

#include <cwchar>

#include "terminal_sequences.h"

// Takes the terminal's strings from terminfo; after newterm and the modes.
void painter_open();

// Curses has just erased the terminal in its own colours (entering it, or
// coming back after a stop): the picture is blank, the cursor anywhere.
void painter_assume_erased();

// Anything may be on the terminal now (a resize, say): the next paint
// erases it whole.
void painter_forget();

// The grid is to come on a blank screen: erased first unless it just was.
void painter_blank();

// Row `row` of the grid as it is wanted: characters as
// terminal_row_characters gives them (exactly the grid's width), in a look.
void painter_want_row(int row, const wchar_t* characters, int count, const terminal_look& look);

// Sends what differs from what the terminal shows, the terminal's rows of
// the grid scrolled up by `scrolled` first when that is cheaper, and the
// cursor to (row, column): all in one write.
void painter_paint(int scrolled, int row, int column);

// Text that is not the grid's, at any size of terminal (the size notice):
// the terminal erased in the look, then each line at its place. The
// picture is then not known: the grid comes back on an erased screen.
void painter_erase(const terminal_look& look);
void painter_write_at(
    int row, int column, const wchar_t* characters, int count, const terminal_look& look);
void painter_flush();

// Before curses leaves the terminal (a stop, the end): the terminal's own
// look back, and in a theme the bottom line erased in it, where the shell
// goes on after a terminal without an alternate screen.
void painter_leave();
