// The values the options write into cells and the list: what each charset
// gives in GBK, and every value a document cannot hold refused with why.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cell_values.h"

namespace {

// Literals here are GBK (the tests' charset); u8 ones are UTF-8.
struct value_case {
    const char* text;
    stream_charset charset;
    cell_field field;
    const char* refusal;  // the reason's beginning, null: taken
    const char* gbk;      // what it becomes when taken
};

const std::string long_name(100, 'n');
const std::string longest_name(99, 'n');
const std::string long_remark(500, 'r');

TEST(CellValues, EachCharsetBecomesGbkAndWhatACellCannotHoldIsRefused)
{
    const value_case cases[] = {
        {u8"买牛奶", stream_utf8, field_name, nullptr, "买牛奶"},
        {"两升", stream_gbk, field_description, nullptr, "两升"},
        {u8"", stream_utf8, field_remark, nullptr, ""},  // saved as the word for empty
        {u8"a\"b,c|", stream_utf8, field_name, nullptr, "a\"b,c|"},
        {u8"€", stream_utf8, field_name, nullptr, "\x80"},  // code page 936's one-byte euro
        {longest_name.c_str(), stream_utf8, field_name, nullptr, longest_name.c_str()},
        {u8"", stream_utf8, field_name, "is empty", nullptr},
        {u8"买 牛奶", stream_utf8, field_name, "holds a blank", nullptr},
        {u8"a\tb", stream_utf8, field_description, "holds a control character", nullptr},
        {u8"a\r\nb", stream_utf8, field_remark, "holds a control character", nullptr},
        {u8"a\x7f", stream_utf8, field_remark, "holds a control character", nullptr},
        {u8"😀", stream_utf8, field_name, "has a character GBK lacks (U+1F600)", nullptr},
        {u8"한", stream_utf8, field_name, "has a character GBK lacks (U+D55C)", nullptr},
        {"\xE4\xB9", stream_utf8, field_name, "is not UTF-8 text", nullptr},
        {"\xC2\xFF", stream_gbk, field_name, "is not GBK text", nullptr},
        {"\xC2", stream_gbk, field_name, "is not GBK text", nullptr},
        {long_name.c_str(), stream_utf8, field_name, "is longer than a name holds", nullptr},
        {long_remark.c_str(), stream_utf8, field_remark, "is longer than a description or remark",
            nullptr},
    };
    for (const value_case& c : cases) {
        char gbk[cell_room] = "unchanged";
        const char* refusal
            = cell_value_problem(c.text, std::strlen(c.text), c.charset, c.field, gbk);
        if (c.refusal == nullptr) {
            EXPECT_EQ(refusal, nullptr) << c.text << ": " << refusal;
            EXPECT_STREQ(gbk, c.gbk) << c.text;
        } else {
            ASSERT_NE(refusal, nullptr) << c.text;
            EXPECT_EQ(std::string(refusal).rfind(c.refusal, 0), 0u) << c.text << ": " << refusal;
        }
    }
}

// 250 Chinese characters are 500 bytes of GBK: one too many for a remark,
// though only 250 characters; 249 fit.
TEST(CellValues, ACellsRoomIsCountedInGbkBytes)
{
    std::string fits;
    for (int i = 0; i < 249; i++)
        fits += u8"空";
    std::string over = fits + u8"空";
    char gbk[cell_room];
    EXPECT_EQ(
        cell_value_problem(fits.c_str(), fits.size(), stream_utf8, field_remark, gbk), nullptr);
    EXPECT_EQ(std::strlen(gbk), 498u);
    EXPECT_NE(
        cell_value_problem(over.c_str(), over.size(), stream_utf8, field_remark, gbk), nullptr);
    EXPECT_NE(name_value_problem(u8"a b", 3, stream_utf8, gbk), nullptr);
    EXPECT_EQ(name_value_problem(u8"家务", 6, stream_utf8, gbk), nullptr);
    EXPECT_STREQ(gbk, "家务");
}

}  // namespace
