// GBK <-> Unicode through the code page's own table, the same on every
// platform. Unicode -> GBK uses the table turned round, built at first use.
#include "gbk.h"

namespace {

#include "gbk_table.inc"

constexpr unsigned int replacement_character = 0xFFFD;
constexpr unsigned short no_character = 0;

// The GBK bytes of each BMP code point, lead byte high; 0 where GBK has none.
unsigned short from_unicode[0x10000];
bool from_unicode_ready;

void build_from_unicode()
{
    for (int lead = 0x81; lead <= 0xFE; lead++) {
        for (int trail = 0x40; trail <= 0xFE; trail++) {
            unsigned int code_point = gbk_pairs[lead - 0x81][trail - 0x40];
            // The first pair wins where two pairs show the same character.
            if (code_point != replacement_character && from_unicode[code_point] == no_character)
                from_unicode[code_point] = static_cast<unsigned short>(lead << 8 | trail);
        }
    }
    if (from_unicode[gbk_single_80] == no_character)
        from_unicode[gbk_single_80] = 0x80;
    from_unicode_ready = true;
}

}  // namespace

unsigned int gbk_to_unicode(unsigned char lead, unsigned char trail)
{
    if (lead < 0x80)
        return lead;
    if (lead == 0x80)
        return gbk_single_80;
    if (!gbk_lead_byte(lead) || !gbk_trail_byte(trail))
        return replacement_character;
    return gbk_pairs[lead - 0x81][trail - 0x40];
}

int gbk_from_unicode(unsigned int code_point, unsigned char out[2])
{
    if (code_point < 0x80) {
        out[0] = static_cast<unsigned char>(code_point);
        return 1;
    }
    out[0] = '?';
    if (code_point > 0xFFFF || code_point == replacement_character)
        return 1;
    if (!from_unicode_ready)
        build_from_unicode();
    unsigned short bytes = from_unicode[code_point];
    if (bytes == no_character)
        return 1;
    if (bytes < 0x100) {
        out[0] = static_cast<unsigned char>(bytes);
        return 1;
    }
    out[0] = static_cast<unsigned char>(bytes >> 8);
    out[1] = static_cast<unsigned char>(bytes & 0xFF);
    return 2;
}
