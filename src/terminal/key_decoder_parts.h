// What the two halves of the key decoder share: key_decoder.cpp (plain
// bytes and escape sequences) and typed_text.cpp (text in the terminal's
// character set). The bytes of the sequence or character under way, the
// ground state, where a byte that breaks off a character or a sequence
// begins the next key, and where the events they complete go.
#pragma once

#include "key_decoder.h"

// --- the events -------------------------------------------------------------

struct event_sink {
    key_event* out;
    int capacity;
    int count;
};

// Events past the sink's capacity are dropped.
void emit_character(event_sink& sink, unsigned int code_point);
void emit_invalid(event_sink& sink);  // "?"
void emit_gbk(event_sink& sink, unsigned char lead, unsigned char trail);

// A byte that stands for a key by itself, as the console reports that key.
void emit_plain_byte(event_sink& sink, unsigned char byte);

// --- the state machine --------------------------------------------------------

void clear_pending(key_decoder& decoder);
void append_pending(key_decoder& decoder, unsigned char byte);

// A byte with nothing under way: a key, an Esc that may begin a sequence, or
// the first byte of a character.
void ground_byte(key_decoder& decoder, event_sink& sink, unsigned char byte);

// --- typed text (typed_text.cpp) ----------------------------------------------
// Typed text beyond ASCII in the terminal's character set (UTF-8, GBK,
// GB18030 or the locale's own), byte by byte, into characters; whatever is
// invalid becomes "?".

// The first byte of a character beyond ASCII.
void text_lead_byte(key_decoder& decoder, event_sink& sink, unsigned char byte);

// A further byte of an unfinished character.
void text_byte(key_decoder& decoder, event_sink& sink, unsigned char byte);
