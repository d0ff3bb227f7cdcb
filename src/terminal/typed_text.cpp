// Typed text beyond ASCII in the terminal's character set, byte by byte.
#include <cstring>
#include <cwchar>

#include "gbk.h"
#include "key_decoder_parts.h"

namespace {

// --- UTF-8 ----------------------------------------------------------------

int utf8_length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The second byte is narrowed so that over-long forms, surrogates and code
// points past U+10FFFF are refused.
bool utf8_continues(const key_decoder& decoder, unsigned char byte)
{
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (decoder.pending_length == 1) {
        switch (decoder.pending[0]) {
        case 0xE0:
            low = 0xA0;
            break;
        case 0xED:
            high = 0x9F;
            break;
        case 0xF0:
            low = 0x90;
            break;
        case 0xF4:
            high = 0x8F;
            break;
        default:
            break;
        }
    }
    return byte >= low && byte <= high;
}

unsigned int utf8_code_point(const key_decoder& decoder)
{
    int length = decoder.pending_length;
    unsigned int code_point = decoder.pending[0] & (0x7F >> length);
    for (int i = 1; i < length; i++)
        code_point = (code_point << 6) | (decoder.pending[i] & 0x3F);
    return code_point;
}

void utf8_lead_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (utf8_length(byte) != 0)
        append_pending(decoder, byte);
    else
        emit_invalid(sink);
}

void utf8_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (!utf8_continues(decoder, byte)) {
        emit_invalid(sink);
        clear_pending(decoder);
        ground_byte(decoder, sink, byte);  // it may begin the next key
        return;
    }
    append_pending(decoder, byte);
    if (decoder.pending_length == utf8_length(decoder.pending[0])) {
        emit_character(sink, utf8_code_point(decoder));
        clear_pending(decoder);
    }
}

// --- GBK and GB18030 ---------------------------------------------------------
// The bytes typed are the bytes kept: a double-byte character passes as it
// is, once the code page is known to hold it.

bool gb18030_digit(unsigned char byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

void gbk_first_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (gbk_lead_byte(byte))
        append_pending(decoder, byte);
    else
        emit_invalid(sink);  // 0x80 and 0xFF begin no character
}

// GB18030's four bytes: lead, digit, lead, digit. None is a GBK character.
void gb18030_four_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    bool fits = decoder.pending_length == 2 ? gbk_lead_byte(byte) : gb18030_digit(byte);
    if (!fits) {
        emit_invalid(sink);
        clear_pending(decoder);
        ground_byte(decoder, sink, byte);
        return;
    }
    append_pending(decoder, byte);
    if (decoder.pending_length == 4) {
        emit_invalid(sink);
        clear_pending(decoder);
    }
}

void gbk_next_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (decoder.pending_length > 1) {
        gb18030_four_byte(decoder, sink, byte);
        return;
    }
    if (decoder.encoding == text_gb18030 && gb18030_digit(byte)) {
        append_pending(decoder, byte);
        return;
    }
    unsigned char lead = decoder.pending[0];
    clear_pending(decoder);
    if (!gbk_trail_byte(byte)) {
        emit_invalid(sink);
        ground_byte(decoder, sink, byte);  // it may begin the next key
    } else if (gbk_to_unicode(lead, byte) == 0xFFFD) {
        emit_invalid(sink);  // a pair the code page leaves undefined
    } else {
        emit_gbk(sink, lead, byte);
    }
}

// --- any other character set, through the C library -----------------------
// Every byte of an unfinished character goes to mbrtowc, ASCII ones too: some
// character sets (Big5, Shift JIS) have trail bytes in that range.

void locale_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    char character = static_cast<char>(byte);
    wchar_t wide = 0;
    std::size_t result = std::mbrtowc(&wide, &character, 1, &decoder.state);
    if (result == static_cast<std::size_t>(-2)) {
        if (decoder.pending_length < key_decoder_pending_max)
            append_pending(decoder, byte);  // only a mark that a character is under way
        return;
    }
    bool was_pending = decoder.pending_length > 0;
    clear_pending(decoder);
    if (result == static_cast<std::size_t>(-1)) {
        std::memset(&decoder.state, 0, sizeof decoder.state);
        emit_invalid(sink);
        if (was_pending && byte < 0x80)
            ground_byte(decoder, sink, byte);  // it broke the character and is a key of its own
        return;
    }
    if (wide < 0x80)
        emit_plain_byte(sink, static_cast<unsigned char>(wide));
    else
        emit_character(sink, static_cast<unsigned int>(wide));
}

}  // namespace

// The first byte of a character beyond ASCII.
void text_lead_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    switch (decoder.encoding) {
    case text_gbk:
    case text_gb18030:
        gbk_first_byte(decoder, sink, byte);
        break;
    case text_locale:
        locale_byte(decoder, sink, byte);
        break;
    default:
        utf8_lead_byte(decoder, sink, byte);
        break;
    }
}

// A further byte of an unfinished character.
void text_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    switch (decoder.encoding) {
    case text_gbk:
    case text_gb18030:
        gbk_next_byte(decoder, sink, byte);
        break;
    case text_locale:
        locale_byte(decoder, sink, byte);
        break;
    default:
        utf8_byte(decoder, sink, byte);
        break;
    }
}
