// Console operations the program relies on, by meaning. All text is GBK
// bytes. Output goes into a 120 x 30 screen grid that behaves like the
// Windows console's buffer; once the platform's console is open the grid is
// shown on it whenever the program waits (for a key, a line, a pause or a
// sleep). Without it (unit tests) everything works on the grid alone, and
// input comes only from console_feed_keys().
#pragma once

#include <cstddef>

#include "key_codes.h"

struct screen_grid;
struct key_press;

// Takes over the console: raw keys, no echo, the grid painted at the
// top-left. Prints "tasknote: needs an interactive terminal" and exits with
// status 1 when standard input or output is not a terminal. The console is
// given back on every way out of the process.
void console_start();

// What the program does when the user quits where no screen of its own reads
// the key: Esc at the size notice of a console too small. The action should
// end the process; without one, or when it returns, the process exits with
// status 0.
void console_set_quit_action(void (*action)());

// What the program does before it is ended from outside or loses its
// console (SIGHUP, SIGTERM, the terminal gone; the console window closed,
// logging off, shutting down): run once in the program's own flow, never
// in a signal handler, before the console is given back.
void console_set_ending_action(void (*action)());

// False where the console cannot draw Chinese characters (a terminal under
// the C locale); true before console_start().
bool console_can_show_chinese();

// --- output ------------------------------------------------------------------
void gotoxy(int row, int column);  // outside the screen: cursor stays put
void write_text(const char* gbk);  // at the cursor; wraps at column 120, scrolls
void write_text(const char* gbk, std::size_t length);
void write_number(long value);  // decimal
void write_line_break();        // to column 0 of the next line, scrolling at the end
void clear_screen();            // every cell blank in the current colours, cursor to (0, 0)
void set_window_size();         // the screen is always 120 x 30; kept for the flow's sake

// Recolours the whole screen, text already shown included, and all later
// text. `code` is a Windows colour command's two hex digits, background
// first: "f0", "07", "fc".
void set_colours(const char* code);
// The colour code last set ("f0", "07", "fc"); "" before any.
const char* console_colour_code();

// --- themes ------------------------------------------------------------------
// 1 "color f0", 2 "color 07", 3 "color fc": applies it and sets `themer`;
// any other number does nothing.
void theme_2(int number);

// --- input -------------------------------------------------------------------
// True when a key code is waiting. Sleeps in the kernel until input comes,
// so the busy-polling key loops cost no CPU; may return false (a swallowed
// escape sequence, a resize) and is then simply called again. Without the
// platform's console it only looks at the fed input.
bool key_waiting();

// Takes the next key code without echo, waiting for one: the low 8 bits as a
// signed value (-128..127). Extended keys give two codes: 0 or 224 (-32),
// then the key's own code; a typed Chinese character gives its two GBK bytes.
// Without the platform's console and with no input left it returns 0.
int read_key();

// Word extraction from the typed line, as a C++ stream does: whitespace is
// skipped, a word runs to the next whitespace. The line is echoed at the
// cursor as it is typed; Enter ends it. Words left on the line answer later
// reads. The word is put into `cell` (size bytes, NUL included) by
// put_word(). When the input has failed nothing is read and `cell` is
// unchanged. Returns false in that case. Without the platform's console,
// running out of fed input before Enter is the end of input: the input fails.
bool read_word(char* cell, std::size_t size);

// Integer extraction: stores the number; a word that is not a number stores 0
// and fails the input; beyond 32 bits stores the nearest limit and fails the
// input. Returns false when the input is (now) failed.
bool read_number(int* value);

bool input_failed();
// Clears a failed input and drops the rest of the typed line.
void clear_input_failure();

// --- other operations --------------------------------------------------------
// As the shell's "pause": writes "请按任意键继续. . .", waits for one key
// press (an extended key's two codes are one press), then a line break.
void pause_for_key();
// The platform's own message box where it has one; otherwise a framed box
// over the middle of the screen with the caption, the text's paragraphs
// (split at '\n', wrapped) and an OK button, which waits for Enter, Space or
// Esc (other keys are ignored), then restores the screen and the cursor
// exactly. GBK text.
void show_message_box(const char* caption, const char* text);
void open_web_page(const char* address);  // spawns the desktop's opener; returns at once
// What open_web_page() opens for a page shipped with the program (a
// relative name): the address to name and to open (GBK).
void web_page_address(const char* address, char* out, std::size_t size);
void sleep_ms(int milliseconds);  // without the platform's console it returns at once

// --- for tests ---------------------------------------------------------------
const screen_grid& console_grid();
// Queues key presses as if they had been typed.
void console_feed_keys(const key_press* presses, int count);
// Forgets the grid, the colours, the pending input and the input failure.
void console_reset();
