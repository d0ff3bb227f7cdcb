// Bytes written straight to the terminal, past curses.
#pragma once

#include <cstddef>

// xterm's modifyOtherKeys level 1: Ctrl+Enter then arrives as a sequence of
// its own instead of a plain CR. Ctrl+letters stay C0 codes.
extern const char modify_other_keys_on[];
extern const char modify_other_keys_off[];

// Writes all of it unless the terminal is gone.
void write_all(int fd, const char* bytes, std::size_t length);
void write_all(int fd, const char* text);
