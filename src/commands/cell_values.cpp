/*
 * Turns a value's bytes into GBK one character at a time, or gives back the text of the first
 * reason it cannot. The two checks at the end choose the limit and its wording and settle the
 * empty case; the loop they share decodes a character to a code point, refuses blanks and control
 * characters, and encodes it again, so GBK input takes the same route as UTF-8.
 */
#include "cell_values.h"

#include <cstdio>

#include "gbk.h"
#include "unicode.h"

unsigned int next_character(
    const char* text, std::size_t left, stream_charset charset, std::size_t* length)
{
    unsigned int code_point = no_character;
    *length = 1;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    if (charset == stream_gbk) {
        // Bytes up to 0x80 stand alone. A greater one needs a second byte, so a lead at the very
        // end of the text is no character.
        if (lead <= 0x80)
            return gbk_to_unicode(lead, 0);
        if (left < 2)
            return no_character;
        *length = 2;
        code_point = gbk_to_unicode(lead, static_cast<unsigned char>(text[1]));
        return code_point == 0xFFFD ? no_character : code_point;
    }
    bool read = charset == stream_utf8 ? utf8_decode(text, left, &code_point, length)
                                       : file_name_decode(text, left, &code_point, length);
    return read ? code_point : no_character;
}

namespace {

const char* lacking(unsigned int code_point)
{
    // The buffer is static so that the reason outlives the call; the next call overwrites it.
    static char reason[64];
    std::snprintf(reason, sizeof reason, "has a character GBK lacks (U+%04X)", code_point);
    return reason;
}

const char* gbk_problem(const char* text, std::size_t length, stream_charset charset,
    std::size_t most, const char* too_long, char* gbk)
{
    std::size_t used = 0;
    for (std::size_t at = 0; at < length;) {
        std::size_t taken = 1;
        unsigned int code_point = next_character(text + at, length - at, charset, &taken);
        if (code_point == no_character)
            return charset == stream_utf8 ? "is not UTF-8 text"
                : charset == stream_gbk   ? "is not GBK text"
                                          : "is not text of the locale's charset";
        if (code_point == ' ')
            return "holds a blank: a cell holds one word";
        if (code_point < 0x20 || code_point == 0x7F)
            return "holds a control character";
        unsigned char bytes[2];
        int count = gbk_from_unicode(code_point, bytes);
        // A '?' that came from another character is the encoder's mark for one GBK has no bytes
        // for.
        if (bytes[0] == '?' && code_point != '?')
            return lacking(code_point);
        // The limit counts GBK bytes, not characters or input bytes: with 99, a 49th two-byte
        // character brings `used` to 98 and a 50th is refused. The NUL comes on top, so 499 bytes
        // fill cell_room exactly.
        if (used + static_cast<std::size_t>(count) > most)
            return too_long;
        for (int i = 0; i < count; i++)
            gbk[used++] = static_cast<char>(bytes[i]);
        at += taken;
    }
    gbk[used] = '\0';
    return nullptr;
}

}  // namespace

const char* cell_value_problem(
    const char* text, std::size_t length, stream_charset charset, cell_field field, char* gbk)
{
    if (field == field_name && length == 0)
        return "is empty: a row needs a name (--delete removes one)";
    return field == field_name
        ? gbk_problem(
            text, length, charset, 99, "is longer than a name holds (99 bytes of GBK)", gbk)
        : gbk_problem(text, length, charset, 499,
            "is longer than a description or remark holds (499 bytes of GBK)", gbk);
}

const char* name_value_problem(
    const char* text, std::size_t length, stream_charset charset, char* gbk)
{
    if (length == 0)
        return "is empty";
    return gbk_problem(
        text, length, charset, 99, "is longer than a document's name holds (99 bytes of GBK)", gbk);
}
