// UTF-8 both ways and the columns a terminal gives a character: what the
// command line's output and its file names go through.
#include <gtest/gtest.h>

#include <string>

#include "unicode.h"

namespace {

struct decode_case {
    const char* what;
    std::string bytes;
    // Doubles as the expected verdict, so U+0000 itself cannot be a case here.
    unsigned int code_point;  // 0: no character
    std::size_t length;
};

TEST(Unicode, DecodesEveryLengthAndRefusesWhatIsNoCharacter)
{
    // Several refused cases would give a value if merely unpacked: C0 AF carries the bits of 2F,
    // which fits in one byte; ED A0 80 comes to D800, and F4 90 80 80 to 110000, one past the last
    // code point.
    const decode_case cases[] = {
        {"ASCII", "a", 'a', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"a Chinese character", "\xE4\xB8\xAD", 0x4E2D, 3},
        {"beyond the first plane", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"a stray continuation byte", "\x80", 0, 0},
        {"an overlong slash", "\xC0\xAF", 0, 0},
        {"an overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"cut short", "\xE4\xB8", 0, 0},
        {"a missing continuation",
            "\xE4"
            "a\xAD",
            0, 0},
    };
    for (const decode_case& c : cases) {
        unsigned int code_point = 0;
        std::size_t length = 0;
        bool decoded = utf8_decode(c.bytes.data(), c.bytes.size(), &code_point, &length);
        EXPECT_EQ(decoded, c.code_point != 0) << c.what;
        if (decoded) {
            EXPECT_EQ(code_point, c.code_point) << c.what;
            EXPECT_EQ(length, c.length) << c.what;
            // Four bytes hold the longest encoding, with no room for a terminator, so the string
            // takes its length from the return value. Encoding must give back the very bytes
            // decoded.
            char out[4];
            int encoded = utf8_encode(code_point, out);
            EXPECT_EQ(std::string(out, static_cast<std::size_t>(encoded)), c.bytes) << c.what;
        }
    }
}

TEST(Unicode, ChineseKanaHangulAndFullwidthFormsTakeTwoColumns)
{
    for (unsigned int wide : {0x4E2Du, 0x3001u, 0x30A2u, 0xAC00u, 0xFF01u, 0x7A7Au, 0x20000u})
        EXPECT_EQ(character_columns(wide), 2) << std::hex << wide;
    // 303F and FF61 lie near the wide 3001 and FF01, so a wide range drawn too broadly fails here.
    for (unsigned int narrow : {0x41u, 0xE9u, 0x3B1u, 0x2587u, 0x20ACu, 0xFF61u, 0x303Fu})
        EXPECT_EQ(character_columns(narrow), 1) << std::hex << narrow;
}

}  // namespace
