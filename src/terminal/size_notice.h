// The notice shown instead of the screen while the terminal is smaller than
// the program's 120 x 30: what to do, the size now, and that Esc quits, in
// Chinese and English (English alone where the locale cannot show Chinese).
#pragma once

// Draws it centred on curses' standard screen, whatever its size, clipped
// where the terminal is too narrow for a line. Does not refresh.
void draw_size_notice(int rows, int columns, bool chinese);
