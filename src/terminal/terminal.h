// The terminal taken over and given back: what the backend's other files
// need of terminal.cpp.
#pragma once

// Between platform_open and the terminal given back.
bool terminal_is_open();

// The terminal as it was found; also at exit. Does nothing when not open.
void restore_terminal();

// Reads fail for ever once the terminal is gone: end instead of spinning.
[[noreturn]] void end_without_terminal();
