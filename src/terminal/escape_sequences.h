// The keys the terminal's escape sequences stand for, once a sequence is
// complete: CSI (ESC [), SS3 (ESC O) and the linux console's ESC [ [.
// Sequences that are no key give nothing.
#pragma once

#include "key_decoder.h"
#include "key_event_sink.h"

// The decoder's pending bytes hold ESC [ and the parameters.
void decode_csi(const key_decoder& decoder, event_sink& sink, unsigned char final_byte);

// The linux console's F1-F5: ESC [ [ A to ESC [ [ E.
void decode_linux_function_key(event_sink& sink, unsigned char final_byte);

// SS3: cursor and function keys in application mode, and the numeric keypad
// when the terminal puts it in application mode. Some terminals put the
// modifier in between, as in ESC O 2 P for Shift+F1. The decoder's pending
// bytes hold ESC O and any parameters.
void decode_ss3(const key_decoder& decoder, event_sink& sink, unsigned char final_byte);
