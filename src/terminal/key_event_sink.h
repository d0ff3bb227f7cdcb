// Where the key decoder's parts put the events they complete, and the
// events a key or a byte stands for.
#pragma once

#include "key_codes.h"
#include "key_decoder.h"

struct event_sink {
    key_event* out;
    int capacity;
    int count;
};

// Events past the sink's capacity are dropped.
void emit(event_sink& sink, const key_event& event);
void emit_code(event_sink& sink, unsigned char code);
void emit_extended(event_sink& sink, unsigned char prefix, unsigned char code);

// A key the console gives no code for with this modifier gives nothing.
void emit_named(event_sink& sink, named_key key, key_modifier modifier);
void emit_function_key(event_sink& sink, int number, key_modifier modifier);  // F1 is 1
void emit_character(event_sink& sink, unsigned int code_point);
void emit_invalid(event_sink& sink);  // "?"
void emit_gbk(event_sink& sink, unsigned char lead, unsigned char trail);

// A byte that stands for a key by itself, as the console reports that key.
void emit_plain_byte(event_sink& sink, unsigned char byte);
