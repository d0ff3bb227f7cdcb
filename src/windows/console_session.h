// Taking the console over and giving it back. The program draws on a screen
// buffer of its own, shown instead of the user's while it runs, as a
// terminal's alternate screen: the user's buffer keeps its text, colours,
// cursor and size. The code pages and the input mode, which the console's
// buffers share, are noted at open; restoring shows the user's buffer again
// and puts them back. Restoring runs on
// every way out of the process: a normal exit, Ctrl+Break, closing the
// window, logging off, and a crash. Ctrl+C is a key, not a way out: where
// the console sends it as an event instead of the key (wine's does), the
// event is counted and the wait given it as the key 3.
#pragma once

#include <windows.h>

struct console_handles {
    HANDLE input;
    HANDLE output;  // the program's own screen buffer
    HANDLE wake;    // set when the process is asked to end
    HANDLE ctrl_c;  // set (and reset by a wait) when the console sent Ctrl+C as an event
};

// The console's handles, valid once console_session_open() has run.
const console_handles& console_session();

// Takes the console over: code page 936 for input and output, keys without
// line input, echo or processed input, and a screen buffer of its own shown,
// with its window at 120 x 30 where the console allows it. False (nothing
// changed) when standard input or output is no console or no buffer can be
// made.
bool console_session_open();

// Puts everything noted at open back. Safe to call more than once and from
// any thread.
void console_session_restore();

// Attributes the user's buffer had when the session opened.
WORD console_session_original_attributes();

// How many Ctrl+C events came since the last call; those not taken as
// keys yet are given back for the next wait.
long console_session_take_ctrl_c_events();
void console_session_give_back_ctrl_c_events(long events);

// The request to end that a console control event made (Ctrl+Break, closing
// the window, logging off, shutting down), or none.
bool console_session_ending_requested();

// Gives the console back and ends the process as Ctrl+Break ends a console
// program: with status STATUS_CONTROL_C_EXIT, nothing saved.
[[noreturn]] void console_session_end_by_request();
