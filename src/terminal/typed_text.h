// Typed text beyond ASCII in the terminal's character set (UTF-8, GBK,
// GB18030 or the locale's own), byte by byte, into characters; whatever is
// invalid becomes "?".
#pragma once

#include "key_decoder.h"
#include "key_event_sink.h"

// The first byte of a character beyond ASCII.
void text_lead_byte(key_decoder& decoder, event_sink& sink, unsigned char byte);

// A further byte of an unfinished character.
void text_byte(key_decoder& decoder, event_sink& sink, unsigned char byte);
