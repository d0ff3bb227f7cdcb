// The program's text is GBK: literals come from the compiler, typed text and
// the painter go through the conversion.
#include <cstring>

#include <gtest/gtest.h>

#include "gbk.h"

namespace {

TEST(gbk, literals_in_the_program_are_gbk_bytes)
{
    const char text[] = "任务";
    ASSERT_EQ(std::strlen(text), 4u);
    const unsigned char expected[] = {0xC8, 0xCE, 0xCE, 0xF1};
    EXPECT_EQ(std::memcmp(text, expected, 4), 0);
}

TEST(gbk, characters_convert_both_ways)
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

TEST(gbk, ascii_is_itself)
{
    for (unsigned int byte = 0; byte < 0x80; byte++) {
        EXPECT_EQ(gbk_to_unicode(static_cast<unsigned char>(byte), 0), byte);
        unsigned char out[2] = {0, 0};
        ASSERT_EQ(gbk_from_unicode(byte, out), 1);
        EXPECT_EQ(out[0], byte);
    }
}

TEST(gbk, characters_gbk_cannot_hold_become_a_question_mark)
{
    const unsigned int outside[] = {0x1F600, 0x0E01, 0x20AC0, 0xD800, 0x110000, 0xFFFFFFFF};
    for (unsigned int code_point : outside) {
        unsigned char out[2] = {0, 0};
        EXPECT_EQ(gbk_from_unicode(code_point, out), 1) << std::hex << code_point;
        EXPECT_EQ(out[0], '?') << std::hex << code_point;
    }
}

TEST(gbk, bytes_that_are_no_character_give_the_replacement_character)
{
    EXPECT_EQ(gbk_to_unicode(0xFF, 0), 0xFFFDu);
    EXPECT_EQ(gbk_to_unicode(0x81, 0x7F), 0xFFFDu);  // 0x7F is no trail byte
    EXPECT_EQ(gbk_to_unicode(0x81, 0x20), 0xFFFDu);
    EXPECT_EQ(gbk_to_unicode(0xA1, 0x40), 0xFFFDu);  // a pair GBK leaves undefined
}

// Every defined pair comes back from its code point as a pair that means the
// same character: the cached table agrees with the converter everywhere.
TEST(gbk, every_double_byte_character_round_trips)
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

}  // namespace
