// Turns the bytes a terminal sends into key events: the Windows key codes
// the program dispatches on, and typed characters; then into the program's
// key presses, typed characters as their GBK bytes (GBK and GB18030
// terminals type those bytes already). Knows nothing of the terminal itself,
// so it can be fed any bytes.
#pragma once

#include <cstddef>
#include <cwchar>

#include "console_platform.h"

enum key_event_kind : unsigned char {
    key_codes,      // one or two key codes in `codes` (extended keys: 0 or 224 first)
    key_character,  // a typed non-ASCII character, Unicode code point in `character`
    key_gbk_bytes,  // a typed character as its GBK bytes in `codes` (`count` of them)
};

// The character set of the text the terminal sends.
enum text_encoding : unsigned char {
    text_utf8,     // also under the C and POSIX locales, whose terminals are UTF-8 nowadays
    text_gbk,      // GBK: a character's bytes are the GBK bytes the program keeps
    text_gb18030,  // GBK's bytes, and four-byte characters GBK lacks ("?")
    text_locale,   // any other: the C library's conversion for the current locale
};

struct key_event {
    key_event_kind kind;
    unsigned char count;     // 1 or 2, for key_codes
    unsigned char codes[2];  // unsigned 0..255; the program sees them as signed
    unsigned int character;  // for key_character
};

constexpr int key_decoder_pending_max = 64;

struct key_decoder {
    unsigned char pending[key_decoder_pending_max];  // an unfinished sequence or UTF-8 character
    int pending_length;
    bool swallowing;  // inside an over-long unknown sequence: drop until it ends
    text_encoding encoding;
    std::mbstate_t state;  // of the C library's conversion, for text_locale
};

// Starts afresh, reading text in the given character set.
void key_decoder_reset(key_decoder& decoder, text_encoding encoding = text_utf8);

// Feeds bytes; complete events go to out (at most out_capacity of them; any
// further events are dropped). Returns the number of events written.
//
// Plain bytes: CR is 13, LF (Ctrl+J) 10, DEL and BS 8, Tab 9, other control
// bytes their own code (NUL, Ctrl+@, gives 0 then 3); printable ASCII its
// byte. Text: UTF-8 or another locale's characters a key_character, GBK and
// GB18030 double-byte characters key_gbk_bytes; anything invalid "?".
// Escape sequences give the Windows codes: arrows 224 then 72/80/75/77,
// Home End PgUp PgDn Ins Del 224 then 71/79/73/81/82/83, F1-F10 0 then
// 59-68, F11/F12 224 then 133/134, Shift+Tab 0 then 15; held with Shift,
// Ctrl or Alt (xterm's modifier parameter) they give what the console gives
// for them (extended_key_code). Ctrl+Enter reported by modifyOtherKeys or as
// CSI u is 10. Alt with a letter or a digit (Esc, then the key, or reported
// with its modifiers) gives 0 and what the console gives after it
// (alt_key_code); with any other key it gives nothing. Unknown sequences
// give nothing and never take the bytes that follow them.
int key_decoder_feed(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_event* out, int out_capacity);

// True while the decoder holds an incomplete sequence (such as a lone Esc).
bool key_decoder_waiting(const key_decoder& decoder);

// Called when no byte followed for the Esc delay: a lone Esc becomes key 27,
// an unfinished character "?", an unfinished escape sequence is dropped. Returns the number of
// events written.
int key_decoder_timeout(key_decoder& decoder, key_event* out, int out_capacity);

// --- the program's key presses -----------------------------------------------

// Feeds bytes to the decoder and stores the presses they complete (at most
// `capacity`; any further ones are dropped). Returns how many it stored.
int key_presses_from_bytes(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_press* out, int capacity);

// After the Esc delay passed in silence: what the decoder held (a lone Esc
// becomes key 27). Returns how many presses it stored.
int key_presses_at_timeout(key_decoder& decoder, key_press* out, int capacity);
