// The program's key presses from the bytes a terminal sends: the key decoder's
// events, with typed characters turned into their GBK bytes (GBK and GB18030
// terminals type those bytes already).
#pragma once

#include <cstddef>

#include "console_platform.h"
#include "key_decoder.h"

// Feeds bytes to the decoder and stores the presses they complete (at most
// `capacity`; any further ones are dropped). Returns how many it stored.
int key_presses_from_bytes(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_press* out, int capacity);

// After the Esc delay passed in silence: what the decoder held (a lone Esc
// becomes key 27). Returns how many presses it stored.
int key_presses_at_timeout(key_decoder& decoder, key_press* out, int capacity);
