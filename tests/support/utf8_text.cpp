/*
 * Converts between UTF-8 bytes and code points, and measures text in terminal columns. Counting
 * walks the string by the byte lengths the decoder returns and adds up each code point's width.
 */
#include "utf8_text.h"

#include <clocale>
#include <cwchar>

std::size_t utf8_decode(const std::string& text, std::size_t at, char32_t& code_point)
{
    unsigned char first = static_cast<unsigned char>(text[at]);
    std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    // `at` must be below text.size(): the clipped length then stays at least 1, so the loop in
    // text_columns moves on.
    if (at + length > text.size())
        length = text.size() - at;
    // The mask drops the lead byte's length bits: for E4 BB BB it is 0x0F, leaving 4, and the loop
    // builds 0x13B, then 0x4EFB.
    char32_t value = length == 1 ? first : first & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; i++)
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    code_point = value;
    return length;
}

void utf8_append(std::string& text, char32_t code_point)
{
    auto byte = [&](unsigned value) { text += static_cast<char>(value); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0 | (code_point >> 6));
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        byte(0xE0 | (code_point >> 12));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | (code_point >> 18));
        byte(0x80 | ((code_point >> 12) & 0x3F));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

// The first call sets LC_CTYPE for the whole process and leaves it set.
int character_columns(char32_t code_point)
{
    // wcwidth measures in the locale's character type, which must be UTF-8.
    static const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)utf8_locale;
    int columns = wcwidth(static_cast<wchar_t>(code_point));
    return columns < 0 ? 0 : columns;  // a control character shows nothing
}

int text_columns(const std::string& text)
{
    int columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code_point;
        at += utf8_decode(text, at, code_point);
        columns += character_columns(code_point);
    }
    return columns;
}
