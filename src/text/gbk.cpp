// GBK <-> Unicode through iconv. The painter converts every repainted cell,
// so GBK -> Unicode goes through a table, filled one lead byte at a time.
#include "gbk.h"

#include <cstddef>
#include <cwchar>
#include <iconv.h>

namespace {

constexpr unsigned int replacement_character = 0xFFFD;
constexpr int lead_count = 0xFE - 0x81 + 1;
constexpr int trail_count = 0xFE - 0x40 + 1;

iconv_t invalid_converter()
{
    return reinterpret_cast<iconv_t>(-1);
}

// glibc and libiconv know the code page as "CP936"; some systems only as "GBK".
iconv_t open_converter(bool to_gbk)
{
    const char* names[] = {"CP936", "GBK"};
    for (const char* gbk_name : names) {
        iconv_t converter
            = to_gbk ? iconv_open(gbk_name, "WCHAR_T") : iconv_open("WCHAR_T", gbk_name);
        if (converter != invalid_converter())
            return converter;
    }
    return invalid_converter();
}

iconv_t gbk_to_wide()
{
    static iconv_t converter = open_converter(false);
    return converter;
}

iconv_t wide_to_gbk()
{
    static iconv_t converter = open_converter(true);
    return converter;
}

// Converts bytes that should make exactly one character.
unsigned int convert_to_unicode(const unsigned char* bytes, std::size_t length)
{
    iconv_t converter = gbk_to_wide();
    if (converter == invalid_converter())
        return replacement_character;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(bytes[0]), static_cast<char>(length > 1 ? bytes[1] : 0)};
    wchar_t wide[2] = {0, 0};
    char* in_at = in;
    std::size_t in_left = length;
    char* out_at = reinterpret_cast<char*>(wide);
    std::size_t out_left = sizeof wide;
    std::size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    std::size_t produced = (sizeof wide - out_left) / sizeof(wchar_t);
    if (result == static_cast<std::size_t>(-1) || in_left != 0 || produced != 1)
        return replacement_character;
    return static_cast<unsigned int>(wide[0]);
}

unsigned int single_byte_table[256];
bool single_bytes_ready;
unsigned short pair_table[lead_count][trail_count];
bool lead_row_ready[lead_count];

void fill_single_bytes()
{
    for (int byte = 0; byte < 256; byte++) {
        unsigned char b = static_cast<unsigned char>(byte);
        single_byte_table[byte] = byte < 0x80 ? b : convert_to_unicode(&b, 1);
    }
    single_bytes_ready = true;
}

// Every GBK character is in the Basic Multilingual Plane, so 16 bits hold it.
void fill_lead_row(int lead_index)
{
    for (int trail_index = 0; trail_index < trail_count; trail_index++) {
        unsigned char pair[2] = {static_cast<unsigned char>(0x81 + lead_index),
            static_cast<unsigned char>(0x40 + trail_index)};
        unsigned int code_point
            = gbk_trail_byte(pair[1]) ? convert_to_unicode(pair, 2) : replacement_character;
        if (code_point > 0xFFFF)
            code_point = replacement_character;
        pair_table[lead_index][trail_index] = static_cast<unsigned short>(code_point);
    }
    lead_row_ready[lead_index] = true;
}

}  // namespace

unsigned int gbk_to_unicode(unsigned char lead, unsigned char trail)
{
    if (!gbk_lead_byte(lead)) {
        if (lead < 0x80)
            return lead;
        if (!single_bytes_ready)
            fill_single_bytes();
        return single_byte_table[lead];
    }
    if (!gbk_trail_byte(trail))
        return replacement_character;
    int lead_index = lead - 0x81;
    if (!lead_row_ready[lead_index])
        fill_lead_row(lead_index);
    return pair_table[lead_index][trail - 0x40];
}

int gbk_from_unicode(unsigned int code_point, unsigned char out[2])
{
    if (code_point < 0x80) {
        out[0] = static_cast<unsigned char>(code_point);
        return 1;
    }
    out[0] = '?';
    bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    iconv_t converter = wide_to_gbk();
    if (surrogate || code_point > 0x10FFFF || converter == invalid_converter())
        return 1;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    wchar_t wide = static_cast<wchar_t>(code_point);
    char* in_at = reinterpret_cast<char*>(&wide);
    std::size_t in_left = sizeof wide;
    char bytes[8];
    char* out_at = bytes;
    std::size_t out_left = sizeof bytes;
    std::size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    std::size_t produced = sizeof bytes - out_left;
    if (result == static_cast<std::size_t>(-1) || in_left != 0 || produced < 1 || produced > 2)
        return 1;
    out[0] = static_cast<unsigned char>(bytes[0]);
    if (produced == 2)
        out[1] = static_cast<unsigned char>(bytes[1]);
    return static_cast<int>(produced);
}
