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

// A backend reads and decodes its keys itself and hands them on through
// these on their way to the program, so a key goes one way only. Nothing
// the user cannot see may act: keys typed at the notice are dropped, and an
// Esc among them is the request to quit, reported once (see
// console_platform.h).

// Whether platform_read_keys is to read at all: false while a request to
// quit waits to be reported.
bool size_notice_wants_keys();
// What platform_read_keys returns for the `count` presses it read into
// `presses`: the count while the grid is shown; 0 for keys dropped at the
// notice; platform_quit_request once an Esc was pressed there.
int size_notice_pass_keys(const key_press* presses, int count);

// A sleep of platform_sleep: while the grid is shown it rests, keys staying
// queued; while the notice is, it reads keys and drops them, and an Esc
// among them ends it (and every later sleep at once, until the next
// platform_read_keys reports the request).
struct size_notice_sleep {
    long long deadline_ms;  // on the backend's clock, which never goes back
    bool reads_keys;        // this step: read keys and drop them, or rest
    int timeout_ms;         // how long this step may wait
};
size_notice_sleep size_notice_begin_sleep(long long now_ms, int milliseconds);
// Whether the sleep goes on; if so, sets its next step.
bool size_notice_sleep_goes_on(size_notice_sleep& sleep, long long now_ms);
void size_notice_drop_keys(const key_press* presses, int count);
