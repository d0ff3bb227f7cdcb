// Terminal bytes to the key codes a Windows console program reads:
// the terminal's escape sequences become the two-code extended keys, text in
// the terminal's character set becomes characters, and anything unknown is
// dropped without taking the keys that follow it.
#include "key_decoder.h"

#include <cstring>

#include "decoder_state.h"
#include "escape_sequences.h"
#include "key_event_sink.h"
#include "typed_text.h"

namespace {

constexpr unsigned char escape = 0x1B;

bool final_byte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0x7E;
}

bool parameter_or_intermediate(unsigned char byte)
{
    return byte >= 0x20 && byte <= 0x3F;
}

// Esc and one more byte.
void escape_second_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (byte == '[' || byte == 'O') {
        append_pending(decoder, byte);
    } else if (byte == escape) {
        emit_code(sink, 27);  // the first Esc was a key; the second may begin a sequence
    } else if (byte < 0x80) {
        clear_pending(decoder);  // Alt+key gives the program nothing
    } else {
        clear_pending(decoder);
        ground_byte(decoder, sink, byte);
    }
}

void sequence_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    bool csi = decoder.pending[1] == '[';
    if (csi && decoder.pending_length == 3 && decoder.pending[2] == '[') {
        decode_linux_function_key(sink, byte);
        clear_pending(decoder);
    } else if (csi && decoder.pending_length == 2 && byte == '[') {
        append_pending(decoder, byte);
    } else if (final_byte(byte)) {
        if (csi)
            decode_csi(decoder, sink, byte);
        else
            decode_ss3(decoder, sink, byte);
        clear_pending(decoder);
    } else if (decoder.pending_length < key_decoder_pending_max) {
        append_pending(decoder, byte);
    } else {
        clear_pending(decoder);  // too long to be a key: drop the rest of it as it comes
        decoder.swallowing = true;
    }
}

void escape_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (decoder.pending_length == 1) {
        escape_second_byte(decoder, sink, byte);
        return;
    }
    if (!parameter_or_intermediate(byte) && !final_byte(byte)) {
        // No escape sequence holds this byte: the sequence broke off, and the
        // byte is a key of its own (an Esc may begin the next sequence).
        clear_pending(decoder);
        ground_byte(decoder, sink, byte);
        return;
    }
    sequence_byte(decoder, sink, byte);
}

// The rest of an over-long sequence: its parameters, then its final byte.
// Any other byte was never part of it.
bool swallowed(key_decoder& decoder, unsigned char byte)
{
    if (parameter_or_intermediate(byte))
        return true;
    decoder.swallowing = false;
    return final_byte(byte);
}

void decode_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (decoder.swallowing && swallowed(decoder, byte))
        return;
    if (decoder.pending_length == 0)
        ground_byte(decoder, sink, byte);
    else if (decoder.pending[0] == escape)
        escape_byte(decoder, sink, byte);
    else
        text_byte(decoder, sink, byte);
}

// Forgets what is under way; the character set stays.
void clear_state(key_decoder& decoder)
{
    decoder.pending_length = 0;
    decoder.swallowing = false;
    std::memset(&decoder.state, 0, sizeof decoder.state);
}

}  // namespace

void clear_pending(key_decoder& decoder)
{
    decoder.pending_length = 0;
}

void append_pending(key_decoder& decoder, unsigned char byte)
{
    decoder.pending[decoder.pending_length++] = byte;
}

void ground_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (byte == escape)
        append_pending(decoder, byte);
    else if (byte < 0x80)
        emit_plain_byte(sink, byte);
    else
        text_lead_byte(decoder, sink, byte);
}

void key_decoder_reset(key_decoder& decoder, text_encoding encoding)
{
    clear_state(decoder);
    decoder.encoding = encoding;
}

int key_decoder_feed(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_event* out, int out_capacity)
{
    event_sink sink = {out, out_capacity, 0};
    for (std::size_t i = 0; i < length; i++)
        decode_byte(decoder, sink, bytes[i]);
    return sink.count;
}

bool key_decoder_waiting(const key_decoder& decoder)
{
    return decoder.pending_length > 0 || decoder.swallowing;
}

int key_decoder_timeout(key_decoder& decoder, key_event* out, int out_capacity)
{
    event_sink sink = {out, out_capacity, 0};
    if (decoder.pending_length == 1 && decoder.pending[0] == escape)
        emit_code(sink, 27);
    else if (decoder.pending_length > 0 && decoder.pending[0] != escape)
        emit_invalid(sink);  // a character that never finished
    clear_state(decoder);
    return sink.count;
}
