#include "unicode.h"

int utf8_encode(unsigned int code_point, char out[4])
{
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<char>(0xC0 | code_point >> 6);
        out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | code_point >> 12);
        out[1] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | code_point >> 18);
    out[1] = static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 4;
}

bool utf8_decode(const char* text, std::size_t left, unsigned int* code_point, std::size_t* length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (left == 0)
        return false;
    unsigned int lead = bytes[0];
    std::size_t count = lead < 0x80    ? 1
        : lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF ? 3
        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                       : 0;
    if (count == 0 || count > left)
        return false;
    unsigned int value = count == 1 ? lead : lead & (0x7F >> count);
    for (std::size_t i = 1; i < count; i++) {
        if ((bytes[i] & 0xC0) != 0x80)
            return false;
        value = value << 6 | (bytes[i] & 0x3F);
    }
    static const unsigned int smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[count] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *code_point = value;
    *length = count;
    return true;
}

int character_columns(unsigned int code_point)
{
    // The wide ranges of Unicode's East Asian Width, as terminals take them.
    static const unsigned int wide[][2] = {
        {0x1100, 0x115F},   // hangul leading consonants
        {0x2E80, 0x303E},   // CJK radicals, ideographic description, CJK punctuation
        {0x3041, 0x33FF},   // kana, bopomofo, hangul compatibility, CJK compatibility
        {0x3400, 0x4DBF},   // CJK extension A
        {0x4E00, 0x9FFF},   // CJK unified ideographs
        {0xA000, 0xA4CF},   // Yi
        {0xAC00, 0xD7A3},   // hangul syllables
        {0xF900, 0xFAFF},   // CJK compatibility ideographs
        {0xFE10, 0xFE19},   // vertical forms
        {0xFE30, 0xFE6F},   // CJK compatibility and small forms
        {0xFF00, 0xFF60},   // fullwidth forms
        {0xFFE0, 0xFFE6},   // fullwidth signs
        {0x20000, 0x3FFFD}  // CJK extensions B and beyond
    };
    for (const auto& range : wide)
        if (code_point >= range[0] && code_point <= range[1])
            return 2;
    return 1;
}
