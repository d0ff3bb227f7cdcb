// Key presses from the terminal (platform_read_keys and platform_sleep are
// here): the wait for its bytes, which also acts on the signals noted
// meanwhile, and the Esc delay.
#pragma once

#include "key_decoder.h"

// Starts the decoding afresh, in the keyboard's character set.
void reset_key_input(text_encoding encoding);
