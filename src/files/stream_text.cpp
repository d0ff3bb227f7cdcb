/*
 * Writes GBK text, file names and ASCII to standard output and standard error in each stream's
 * charset, escaped for the chosen style. Text is cut into runs of plain ASCII and single
 * characters; a character passes the style rules and the conversion, then lands in emit(), which
 * buffers it for its stream or, while measuring, only adds up its columns. What standard output
 * loses on the way is kept in flags and turned into warnings at the end. text_start() has to come
 * before text is put, since it sets the charsets, and text_finish() last, since it empties the
 * buffers.
 */
#include "stream_text.h"

#include <cstdio>
#include <cstring>

#include "gbk.h"
#include "unicode.h"

namespace {

stream_charset charsets[2];

// What standard output could not show as it is, told once at the end.
bool lacked;          // a character its charset lacks
bool not_characters;  // bytes that are no GBK character
bool controls;        // control characters, shown as "?"
bool unwritten;       // standard output did not take everything

// Set while a text is measured rather than written.
bool measuring;
int measured_columns;

// Also the value by which gbk_to_unicode() is taken to say that its bytes are no character.
constexpr unsigned int replacement_character = 0xFFFD;

// What is on its way to each stream: written in whole characters when it
// is full, standard error at every line's end, standard output before
// standard error, so that what was printed comes before what is said of it.
struct pending_bytes {
    char bytes[65536];
    std::size_t length;
};

pending_bytes pending[2];

void flush(standard_stream stream)
{
    // The nested call goes one level deep, as standard output does not meet this condition.
    if (stream == standard_error)
        flush(standard_output);
    pending_bytes& out = pending[stream];
    if (out.length > 0 && !stream_write(stream, out.bytes, out.length))
        unwritten = unwritten || stream == standard_output;
    // Emptied even when the write failed: those bytes are given up, and emit() can rely on having
    // room after a flush.
    out.length = 0;
}

void emit(standard_stream stream, const char* bytes, std::size_t length, int columns)
{
    if (measuring) {
        measured_columns += columns;
        return;
    }
    pending_bytes& out = pending[stream];
    // A piece is never split between two writes: with 65535 bytes held, a two-byte character makes
    // 65537, so the buffer goes out first and the character starts the next one.
    if (out.length + length > sizeof out.bytes)
        flush(stream);
    // Too big for the buffer even when empty. The flush above has just run, so writing directly
    // keeps the order.
    if (length > sizeof out.bytes) {
        if (!stream_write(stream, bytes, length))
            unwritten = unwritten || stream == standard_output;
        return;
    }
    std::memcpy(out.bytes + out.length, bytes, length);
    out.length += length;
    if (stream == standard_error && length > 0 && bytes[length - 1] == '\n')
        flush(standard_error);
}

void note(standard_stream stream, bool& what)
{
    // Measured text may never be printed, so it must not raise a warning.
    if (stream == standard_output && !measuring)
        what = true;
}

void put_escape(standard_stream stream, unsigned int unit)
{
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit & 0xFFFF);
    emit(stream, escape, 6, 6);
}

// \uXXXX, as a pair of surrogates beyond the first 65536.
void put_json_escape(standard_stream stream, unsigned int code_point)
{
    if (code_point < 0x10000) {
        put_escape(stream, code_point);
        return;
    }
    put_escape(stream, 0xD800 + ((code_point - 0x10000) >> 10));
    put_escape(stream, 0xDC00 + ((code_point - 0x10000) & 0x3FF));
}

bool markdown_punctuation(unsigned int byte)
{
    // strchr() also finds the terminating zero, so a zero byte is ruled out first.
    return byte != 0 && std::strchr("\\`*_[]<>|~", static_cast<int>(byte)) != nullptr;
}

void put_ascii_character(standard_stream stream, unsigned int byte, text_style style)
{
    char one = static_cast<char>(byte);
    bool control = byte < 0x20 || byte == 0x7F;
    if (control && (style == style_screen || style == style_markdown)) {
        note(stream, controls);
        emit(stream, "?", 1, 1);
        return;
    }
    if (control && style == style_json) {
        put_escape(stream, byte);
        return;
    }
    bool escaped = (style == style_json && (byte == '"' || byte == '\\'))
        || (style == style_markdown && markdown_punctuation(byte));
    if (escaped)
        emit(stream, "\\", 1, 1);
    // Only the inner quotes are doubled here; the pair around the field is left to the caller.
    if (style == style_quoted && byte == '"')
        emit(stream, "\"", 1, 1);
    emit(stream, &one, 1, 1);
}

// The bytes of a character beyond ASCII in the stream's charset; 0 when it
// lacks it.
int encode(standard_stream stream, unsigned int code_point, char* out, std::size_t size)
{
    switch (charsets[stream]) {
    case stream_utf8:
        return utf8_encode(code_point, out);
    case stream_gbk: {
        unsigned char bytes[2];
        int length = gbk_from_unicode(code_point, bytes);
        // A lone "?" means that GBK lacks the character. It cannot be a real question mark,
        // because put_character() deals with ASCII before it calls encode().
        if (length == 1 && bytes[0] == '?')
            return 0;
        std::memcpy(out, bytes, static_cast<std::size_t>(length));
        return length;
    }
    default:
        return stream_encode(stream, code_point, out, size);
    }
}

// One character; `original` holds its bytes when they are already in the
// stream's charset.
void put_character(standard_stream stream, unsigned int code_point, text_style style,
    const char* original = nullptr, std::size_t original_length = 0)
{
    if (code_point < 0x80) {
        put_ascii_character(stream, code_point, style);
        return;
    }
    int columns = character_columns(code_point);
    if (original != nullptr) {
        emit(stream, original, original_length, columns);
        return;
    }
    char bytes[8];
    int length = encode(stream, code_point, bytes, sizeof bytes);
    if (length > 0) {
        emit(stream, bytes, static_cast<std::size_t>(length), columns);
    } else if (style == style_json) {
        // The escape keeps the character's value, so nothing is lost and no warning is noted.
        put_json_escape(stream, code_point);
    } else {
        note(stream, lacked);
        emit(stream, "?", 1, 1);
    }
}

// Bytes that are no character: U+FFFD where the charset has it, else "?".
void put_not_a_character(standard_stream stream, text_style style)
{
    // Noted for JSON too, since U+FFFD does not tell which bytes stood there.
    note(stream, not_characters);
    if (style == style_json)
        put_json_escape(stream, replacement_character);
    else if (charsets[stream] == stream_utf8)
        put_character(stream, replacement_character, style);
    else
        emit(stream, "?", 1, 1);
}

// ASCII bytes that every style writes as they are, one column each: none
// is a control character or a byte any style escapes.
bool plain_in_every_style(unsigned int byte)
{
    // One table serves all styles, so a style that changes a further ASCII character needs it
    // excluded here, or plain_run() would carry it past the escaping. The backslash is already
    // among Markdown's punctuation.
    return byte >= 0x20 && byte < 0x7F && byte != '"' && !markdown_punctuation(byte);
}

// How many bytes from `at` on are plain in every style (a cell is mostly
// such a run, which goes out in one piece).
std::size_t plain_run(const unsigned char* at)
{
    static bool plain[256];
    static bool known;
    if (!known) {
        for (unsigned int byte = 0; byte < 256; byte++)
            plain[byte] = plain_in_every_style(byte);
        known = true;
    }
    std::size_t length = 0;
    // Stops at the terminator as well, because zero is not plain.
    while (plain[at[length]])
        length++;
    return length;
}

void put_gbk_text(standard_stream stream, const char* gbk, text_style style)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(gbk);
    while (*at != '\0') {
        if (std::size_t run = plain_run(at)) {
            emit(stream, reinterpret_cast<const char*>(at), run, static_cast<int>(run));
            at += run;
            continue;
        }
        // Reading at[1] stays inside the string: at[0] is not the terminator, so at worst at[1]
        // is.
        bool pair = gbk_lead_byte(at[0]) && gbk_trail_byte(at[1]);
        std::size_t length = pair ? 2 : 1;
        unsigned int code_point = gbk_to_unicode(at[0], pair ? at[1] : 0);
        const char* bytes = reinterpret_cast<const char*>(at);
        if (code_point == replacement_character)
            put_not_a_character(stream, style);
        else if (charsets[stream] == stream_gbk)
            put_character(stream, code_point, style, bytes, length);
        else
            put_character(stream, code_point, style);
        // A byte that starts no pair is skipped alone, so the one after it is looked at afresh.
        at += length;
    }
}

bool decode_file_name(
    const char* text, std::size_t left, unsigned int* code_point, std::size_t* length)
{
    switch (file_name_charset()) {
    case stream_utf8:
        return utf8_decode(text, left, code_point, length);
    case stream_gbk: {
        const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
        // The name's last byte has no partner, so it is decoded alone.
        bool pair = left >= 2 && gbk_lead_byte(at[0]) && gbk_trail_byte(at[1]);
        *code_point = gbk_to_unicode(at[0], pair ? at[1] : 0);
        *length = pair ? 2 : 1;
        return *code_point != replacement_character;
    }
    default:
        return file_name_decode(text, left, code_point, length);
    }
}

}  // namespace

void text_start(const stream_charset* forced)
{
    charsets[standard_output] = forced != nullptr ? *forced : stream_charset_of(standard_output);
    charsets[standard_error] = stream_charset_of(standard_error);
}

void put_ascii(standard_stream stream, const char* ascii)
{
    put_ascii(stream, ascii, std::strlen(ascii));
}

void put_ascii(standard_stream stream, const char* ascii, std::size_t length)
{
    emit(stream, ascii, length, static_cast<int>(length));
}

void put_spaces(int count)
{
    static const char spaces[] = "                                ";
    const int most = static_cast<int>(sizeof spaces - 1);
    // The last step may take count below zero, which ends the loop; a count of zero or less writes
    // nothing.
    for (; count > 0; count -= most) {
        int part = count < most ? count : most;
        emit(standard_output, spaces, static_cast<std::size_t>(part), part);
    }
}

void put_number(standard_stream stream, long long number)
{
    // The longest number, -9223372036854775808, takes 20 characters and the terminator.
    char digits[24];
    int length = std::snprintf(digits, sizeof digits, "%lld", number);
    emit(stream, digits, static_cast<std::size_t>(length), length);
}

void put_gbk(standard_stream stream, const char* gbk, text_style style)
{
    put_gbk_text(stream, gbk, style);
}

int gbk_columns(const char* gbk, text_style style)
{
    std::size_t plain = plain_run(reinterpret_cast<const unsigned char*>(gbk));
    if (gbk[plain] == '\0')
        return static_cast<int>(plain);  // a column a byte
    // The writer itself does the counting, so the width agrees with what is printed later: "a*b"
    // in Markdown is written as "a\*b" and gives 4.
    measuring = true;
    measured_columns = 0;
    put_gbk_text(standard_output, gbk, style);
    // While this stays set, emit() discards whatever it is given.
    measuring = false;
    return measured_columns;
}

void put_file_name(standard_stream stream, const char* file_name)
{
    // With equal charsets the bytes are copied undecoded. A GBK trail byte below 0x80 then takes
    // the ASCII branch, which leaves it alone: trail bytes start at 0x40, and style_screen changes
    // only control characters.
    bool as_it_is = file_name_charset() == charsets[stream];
    std::size_t left = std::strlen(file_name);
    while (left > 0) {
        unsigned int code_point = static_cast<unsigned char>(*file_name);
        std::size_t length = 1;
        if (code_point < 0x80)
            put_ascii_character(stream, code_point, style_screen);
        else if (as_it_is)
            emit(stream, file_name, 1, 1);
        else if (decode_file_name(file_name, left, &code_point, &length))
            put_character(stream, code_point, style_screen);
        else
            put_not_a_character(stream, style_screen);
        file_name += length;
        left -= length;
    }
}

bool text_finish()
{
    // Comes before the flags are read, because this last write can still set unwritten.
    flush(standard_output);
    char charset[64];
    stream_charset_name(standard_output, charset, sizeof charset);
    if (charsets[standard_output] == stream_gbk)
        std::snprintf(charset, sizeof charset, "GBK");  // also when --encoding chose it
    if (lacked) {
        put_ascii(standard_error, "tasknote: warning: characters that ");
        put_ascii(standard_error, charset);
        put_ascii(standard_error, " lacks were printed as '?' (--encoding=utf-8 keeps them)\n");
    }
    if (not_characters)
        put_ascii(standard_error,
            "tasknote: warning: bytes that are no GBK character were printed as U+FFFD (or '?')\n");
    if (controls)
        put_ascii(standard_error, "tasknote: warning: control characters were printed as '?'\n");
    if (unwritten)
        put_ascii(standard_error, "tasknote: standard output could not be written whole\n");
    flush(standard_error);
    return !unwritten;
}
