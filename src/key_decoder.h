// Turns the bytes a terminal sends into key events: the Windows key codes
// the program dispatches on, and typed characters. Knows nothing of the
// terminal itself, so it can be fed any bytes.
#pragma once

#include <cstddef>

enum key_event_kind : unsigned char {
    key_codes,      // one or two key codes in `codes` (extended keys: 0 or 224 first)
    key_character,  // a typed non-ASCII character, Unicode code point in `character`
};

struct key_event {
    key_event_kind kind;
    unsigned char count;     // 1 or 2, for key_codes
    unsigned char codes[2];  // unsigned 0..255; the program sees them as signed
    unsigned int character;  // for key_character
};

constexpr int key_decoder_pending_max = 64;

struct key_decoder {
    unsigned char pending[key_decoder_pending_max];  // an unfinished sequence
    int pending_length;
    bool swallowing;  // inside an over-long unknown sequence: drop until it ends
};

void key_decoder_reset(key_decoder& decoder);

// Feeds bytes; complete events go to out (at most out_capacity of them; any
// further events are dropped). Returns the number of events written.
int key_decoder_feed(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_event* out, int out_capacity);

// True while the decoder holds an incomplete sequence (such as a lone Esc).
bool key_decoder_waiting(const key_decoder& decoder);

// Called when no byte followed for the Esc delay: a lone Esc becomes key 27,
// anything else unfinished is dropped. Returns the number of events written.
int key_decoder_timeout(key_decoder& decoder, key_event* out, int out_capacity);
