// Keys typed while the size notice is shown, alike for every backend:
// nothing the user cannot see may act, so the keys are dropped, and an Esc
// among them is the request to quit, reported once.
#pragma once

#include "console_platform.h"

// Drops the presses, noting an Esc among them.
void notice_drop_keys(const key_press* presses, int count);

// Whether an Esc at the notice waits to be reported.
bool notice_quit_pending();

// Reports the Esc: true once for each, and clears it.
bool notice_take_quit();
