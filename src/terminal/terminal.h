// The terminal taken over and given back: platform_open, the restore at
// exit, and what the backend's other files need of them.
#pragma once

#include <cstddef>

#include "key_decoder.h"

// Between platform_open and the terminal given back.
bool terminal_is_open();

// The terminal as it was found; also at exit. Does nothing when not open.
void restore_terminal();

// Reads fail for ever once the terminal is gone: end instead of spinning.
[[noreturn]] void end_without_terminal();

// --- bytes past curses --------------------------------------------------------

// xterm's modifyOtherKeys level 1: Ctrl+Enter then arrives as a sequence of
// its own instead of a plain CR. Ctrl+letters stay C0 codes.
extern const char modify_other_keys_on[];
extern const char modify_other_keys_off[];

// Writes all of it unless the terminal is gone.
void write_all(int fd, const char* bytes, std::size_t length);
void write_all(int fd, const char* text);

// The request that asks for the size the terminal had at the start, if it
// was asked to grow to the screen's 120 x 30, into out; false when there is
// none to make.
bool format_size_at_start_request(char* out, std::size_t size);

// --- the locale (set with setlocale) -----------------------------------------

// The character set the keyboard types in: UTF-8, GBK and GB18030 by name;
// the C and POSIX locales as UTF-8, as terminals mostly are; any other
// through the C library.
text_encoding locale_text_encoding();

// A Chinese character can be drawn, two columns wide.
bool locale_shows_chinese();
