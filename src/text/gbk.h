// GBK (code page 936) and Unicode: the program's text is GBK, the terminal's
// is the locale's charset.
#pragma once

// A byte 0x81..0xFE leads a double-byte character.
inline bool gbk_lead_byte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// The bytes that may follow a lead byte: 0x40..0xFE without 0x7F.
inline bool gbk_trail_byte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// The Unicode code point of one GBK character (trail is ignored for a single
// byte). A pair that GBK does not define, or a byte that is no character on
// its own, gives U+FFFD.
unsigned int gbk_to_unicode(unsigned char lead, unsigned char trail);

// Writes the GBK form of a code point into out and returns its length, 1 or
// 2. A character that GBK cannot hold becomes "?".
int gbk_from_unicode(unsigned int code_point, unsigned char out[2]);
