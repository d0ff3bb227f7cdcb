// The key events of the Windows console turned into the codes msvcrt's
// _getch gives for them: Enter 13, Ctrl+Enter 10, Esc 27, Backspace 8, Tab 9,
// Ctrl+letters 1 to 26, the extended keys' two codes from the shared table
// (key_codes.h), Alt+letters 0 then the key's scan code, and typed
// characters as their code page 936 bytes. Knows nothing of the console
// handles, so tests feed it records of their own.
#pragma once

#include <windows.h>

#include "console_platform.h"

// Key presses a record holds (a key-down repeated wRepeatCount times), at
// most `capacity` of them. Key-up records give nothing, except the release
// of Alt that ends a character typed by its number-pad code. The key-downs
// of Shift, Ctrl, Alt and the lock keys give nothing either, as with _getch.
int key_presses_from_record(const KEY_EVENT_RECORD& record, key_press* out, int capacity);
