// The notice a backend shows instead of the screen while its window is
// smaller than the program's 120 x 30: what to do, the size now and that Esc
// quits, in Chinese and English. Its text, when it takes the grid's place
// and gives it back, and the keys typed under it are the same on every
// platform; a backend only draws and waits.
#pragma once

#include "console_platform.h"

struct screen_grid;

// --- the text ---------------------------------------------------------------

// What the window is called in the notice, as GBK text: "终端" and
// "terminal", say.
struct size_notice_window {
    const char* chinese;
    const char* english;
};

struct size_notice_line {
    int row;     // of the window; the line is left out when it falls outside
    int column;  // where it starts, centred
    int length;  // bytes of text that fit, in whole characters (one column each
                 // byte: a double-byte character is two columns wide)
    char text[128];
};

struct size_notice_text {
    size_notice_line lines[3];
    int count;
};

// The notice centred on a window of `rows` x `columns`; English alone where
// the window cannot show Chinese.
size_notice_text size_notice_lay_out(
    int rows, int columns, bool chinese, const size_notice_window& window);

// --- the switch with the grid -----------------------------------------------

struct size_notice_screen {
    bool (*too_small)();               // the window now, against the grid
    void (*show_notice)();             // blanks the window and draws the notice
    void (*blank)();                   // blanks the window, for the grid to come whole
    void (*paint)(screen_grid& grid);  // the rows marked changed and the cursor
};

// Shows the grid, or the notice while the window is too small. Leaving the
// notice blanks the window and paints every row. `afresh`: the window's size
// or content may have changed under the program (a resize, a stop), so
// whichever is shown is drawn again whole.
void size_notice_show(screen_grid& grid, bool afresh, const size_notice_screen& screen);

// --- keys under it ----------------------------------------------------------

struct size_notice_waits {
    // Waits up to timeout_ms (-1: no limit) for key presses and stores up to
    // `capacity` of them; 0 when the wait ended without one.
    int (*read_presses)(key_press* out, int capacity, int timeout_ms);
    // Waits up to timeout_ms without reading keys: they stay queued.
    void (*rest)(int timeout_ms);
    long long (*now_ms)();  // a clock that never goes back
};

// platform_read_keys and platform_sleep over a backend's waits: nothing the
// user cannot see may act, so keys typed at the notice are dropped, and an
// Esc among them is the request to quit, reported once (see
// console_platform.h).
int size_notice_read_keys(key_press* out, int capacity, const size_notice_waits& waits);
void size_notice_sleep(int milliseconds, const size_notice_waits& waits);
