// What the key decoder's parts share of its state machine: the bytes of the
// sequence or character under way, and the ground state, where a byte that
// breaks off a character or a sequence begins the next key.
#pragma once

#include "key_decoder.h"
#include "key_event_sink.h"

void clear_pending(key_decoder& decoder);
void append_pending(key_decoder& decoder, unsigned char byte);

// A byte with nothing under way: a key, an Esc that may begin a sequence, or
// the first byte of a character.
void ground_byte(key_decoder& decoder, event_sink& sink, unsigned char byte);
