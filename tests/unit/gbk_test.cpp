// The program's text is GBK: its own texts are GBK bytes, typed text and the
// painter go through the conversion.
#include <cstring>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

#include "console.h"
#include "gbk.h"
#include "screen_grid.h"
#include "screens.h"

namespace {

// The bytes the program itself puts on the screen, not a literal of this
// test, which the same compiler settings would turn the same way: the
// editor's header row begins "|名称" in GBK.
TEST(Gbk, LiteralsInTheProgramAreGbkBytes)
{
    draw_frame();
    char row[screen_columns + 1];
    grid_row_text(console_grid(), 1, row);
    const unsigned char expected[] = {'|', 0xC3, 0xFB, 0xB3, 0xC6, ' '};
    EXPECT_EQ(std::memcmp(row, expected, sizeof expected), 0) << row;
}

TEST(Gbk, CharactersConvertBothWays)
{
    struct {
        unsigned char lead;
        unsigned char trail;
        unsigned int code_point;
    } const cases[] = {
        {0xC8, 0xCE, 0x4EFB},  // 任
        {0xCE, 0xF1, 0x52A1},  // 务
        {0xA8, 0x7E, 0x2587},  // ▇, drawn one column wide by terminals
        {0xA1, 0xB0, 0x201C},  // “
        {0xA8, 0x58, 0x2554},  // ╔
        {0xA9, 0xA4, 0x2500},  // ─
        {0xA3, 0xA1, 0xFF01},  // ！
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbk_to_unicode(c.lead, c.trail), c.code_point) << std::hex << c.code_point;
        unsigned char out[2] = {0, 0};
        ASSERT_EQ(gbk_from_unicode(c.code_point, out), 2) << std::hex << c.code_point;
        EXPECT_EQ(out[0], c.lead);
        EXPECT_EQ(out[1], c.trail);
    }
}

TEST(Gbk, AsciiIsItself)
{
    for (unsigned int byte = 0; byte < 0x80; byte++) {
        EXPECT_EQ(gbk_to_unicode(static_cast<unsigned char>(byte), 0), byte);
        unsigned char out[2] = {0, 0};
        ASSERT_EQ(gbk_from_unicode(byte, out), 1);
        EXPECT_EQ(out[0], byte);
    }
}

TEST(Gbk, CharactersGbkCannotHoldBecomeAQuestionMark)
{
    const unsigned int outside[] = {0x1F600, 0x0E01, 0x20AC0, 0xD800, 0x110000, 0xFFFFFFFF};
    for (unsigned int code_point : outside) {
        unsigned char out[2] = {0, 0};
        EXPECT_EQ(gbk_from_unicode(code_point, out), 1) << std::hex << code_point;
        EXPECT_EQ(out[0], '?') << std::hex << code_point;
    }
}

TEST(Gbk, BytesThatAreNoCharacterGiveTheReplacementCharacter)
{
    EXPECT_EQ(gbk_to_unicode(0xFF, 0), 0xFFFDu);
    EXPECT_EQ(gbk_to_unicode(0x81, 0x7F), 0xFFFDu);  // 0x7F is no trail byte
    EXPECT_EQ(gbk_to_unicode(0x81, 0x20), 0xFFFDu);
    EXPECT_EQ(gbk_to_unicode(0xA1, 0x40), 0xFFFDu);  // a pair GBK leaves undefined
}

// Every defined pair comes back from its code point as a pair that means the
// same character: the cached table agrees with the converter everywhere.
TEST(Gbk, EveryDoubleByteCharacterRoundTrips)
{
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFE; lead++) {
        for (int trail = 0x40; trail <= 0xFE; trail++) {
            unsigned int code_point = gbk_to_unicode(
                static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (code_point == 0xFFFD)
                continue;
            defined++;
            unsigned char out[2] = {0, 0};
            ASSERT_EQ(gbk_from_unicode(code_point, out), 2) << std::hex << lead << " " << trail;
            ASSERT_EQ(gbk_to_unicode(out[0], out[1]), code_point)
                << std::hex << lead << " " << trail;
        }
    }
    EXPECT_GT(defined, 21000);  // GBK defines 21,886 double-byte characters
}

#ifndef _WIN32
// The program's own table holds what the C library's code page 936 holds, so
// the text a user sees is what iconv -f GBK shows for the same file.
TEST(Gbk, TheTableAgreesWithTheCLibrary)
{
    iconv_t converter = iconv_open("UTF-32LE", "CP936");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    int differences = 0;
    for (int lead = 0x80; lead <= 0xFE; lead++) {
        for (int trail = 0x40; trail <= 0xFE; trail++) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            std::size_t in_left = lead == 0x80 ? 1 : 2;
            unsigned char out[8] = {};
            char* in_at = in;
            char* out_at = reinterpret_cast<char*>(out);
            std::size_t out_left = sizeof out;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            bool converted = iconv(converter, &in_at, &in_left, &out_at, &out_left)
                    != static_cast<std::size_t>(-1)
                && sizeof out - out_left == 4;
            unsigned int expected = converted
                ? static_cast<unsigned int>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24)
                : 0xFFFDu;
            unsigned int got = gbk_to_unicode(
                static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (got != expected && differences++ < 5)
                ADD_FAILURE() << std::hex << lead << " " << trail << ": " << got << " not "
                              << expected;
            if (lead == 0x80)
                break;
        }
    }
    iconv_close(converter);
    EXPECT_EQ(differences, 0);
}
#endif

}  // namespace
