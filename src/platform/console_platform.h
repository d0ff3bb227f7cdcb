// What the console layer needs from the platform it runs on: somewhere to
// show the screen grid, colours, key presses, a sleep, a web page and a
// message box. Two backends implement it: the POSIX terminal's, on
// ncursesw (src/terminal), and the Win32 console's (src/windows); each
// build links exactly one of them.
#pragma once

#include <cstddef>

struct screen_grid;

// One key press as the program reads it: one code, or an extended key's two
// (its prefix 0 or 224, then its own code), or a typed character as its GBK
// bytes (one or two).
struct key_press {
    unsigned char count;     // 1 or 2
    unsigned char codes[2];  // unsigned 0..255; the program sees them as signed
    bool typed_text;         // a character of text rather than a key's codes
};

// Standard input and output reach a console the program can take over.
bool platform_is_interactive();

// Takes over the console: raw keys, no echo, the program's code page, the
// grid shown at the top-left; gives it back on every way out of the
// process. Prints why and ends the program with status 1 when it cannot.
void platform_open();

// Shows the grid: what changed since the last call (the rows marked changed,
// whose marks it clears) and the cursor at the grid's cursor. Where the
// console is smaller than the grid it shows the size notice instead: what
// to do, the size now and that Esc quits, in Chinese and English. While the
// notice is shown no key acts (see platform_read_keys).
void platform_show(screen_grid& grid);

// False where the console cannot draw Chinese characters at all (a
// terminal under the C locale); the program then says so once.
bool platform_can_show_chinese();

// Colours for the whole screen, as Windows colour digits 0..15. A negative
// background is the console's own colours (no theme yet).
void platform_set_colours(int background, int foreground);

// What platform_read_keys returns for Esc pressed at the size notice: the
// user asks to quit, and the program ends as its own Esc ends it.
constexpr int platform_quit_request = -1;

// Waits for key presses without using the processor and stores up to
// `capacity` of them. Returns 0 when the wait ended without one (a resize,
// a swallowed escape sequence); the caller shows the grid and waits again.
// While the size notice is shown, keys typed are dropped, not stored, and
// an Esc among them makes it return platform_quit_request.
int platform_read_keys(key_press* out, int capacity);

// Sleeps; keys typed meanwhile wait for the next read. At the size notice
// they are dropped instead, and an Esc among them ends the sleep early (and
// every later one at once); the next platform_read_keys reports it.
void platform_sleep(int milliseconds);

// Opens a web address with the desktop's browser, detached; returns at once.
void platform_open_web_page(const char* address);

// The address platform_open_web_page() is to be given for `address` (GBK),
// so that what a box names is what opens: an address as it is, or, on
// Windows, a relative file name as the file: URL of that file beside
// tasknote.exe, wherever the program was started from.
void platform_web_address(const char* address, char* out, std::size_t size);

// Shows a message box of the platform's own and waits until it is closed.
// False where the platform has none: the console then draws one in the grid.
bool platform_message_box(const char* caption, const char* text);
