// Key presses from the terminal: the wait for its bytes, which also acts on
// the signals noted meanwhile, and the Esc delay.
#pragma once

#include "console_platform.h"
#include "key_decoder.h"

// Starts the decoding afresh, in the keyboard's character set.
void reset_key_input(text_encoding encoding);

// The presses the next input completes; 0 after a timeout, a resize or a
// stop.
int read_presses(key_press* out, int capacity, int timeout_ms);
