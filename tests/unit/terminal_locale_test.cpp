// The locale decides how typed text is read: GBK and GB18030 as the bytes
// themselves, other character sets through the C library, and the C locale
// as UTF-8, as before. The locales come from the build tree (LOCPATH).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "key_decoder.h"
#include "terminal.h"

namespace {

class TerminalLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_locale = std::setlocale(LC_CTYPE, nullptr);
        setenv("LOCPATH", TEST_LOCALE_DIR, 1);
    }

    void TearDown() override
    {
        unsetenv("LOCPATH");
        std::setlocale(LC_CTYPE, saved_locale.c_str());
    }

    // Sets the locale; false where it cannot be had here.
    bool use(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }

    // The events of the bytes in the locale's character set, as "U+41F" for a
    // character, "GBK D6D0" for GBK bytes and numbers for key codes.
    std::string decode(const std::string& bytes)
    {
        key_decoder decoder;
        key_decoder_reset(decoder, locale_text_encoding());
        key_event events[64];
        int count = key_decoder_feed(decoder, reinterpret_cast<const unsigned char*>(bytes.data()),
            bytes.size(), events, 64);
        count += key_decoder_timeout(decoder, events + count, 64 - count);
        std::string text;
        for (int i = 0; i < count; i++) {
            char one[32];
            if (events[i].kind == key_character)
                std::snprintf(one, sizeof one, "U+%X", events[i].character);
            else if (events[i].kind == key_gbk_bytes)
                std::snprintf(
                    one, sizeof one, "GBK %02X%02X", events[i].codes[0], events[i].codes[1]);
            else if (events[i].count == 2)
                std::snprintf(one, sizeof one, "%d %d", events[i].codes[0], events[i].codes[1]);
            else
                std::snprintf(one, sizeof one, "%d", events[i].codes[0]);
            text += (text.empty() ? "" : " | ") + std::string(one);
        }
        return text;
    }

    std::string saved_locale;
};

struct locale_case {
    const char* locale;
    text_encoding encoding;
    bool shows_chinese;
    std::string bytes;  // typed in the locale's character set
    std::string expected;
};

TEST_F(TerminalLocale, EachCharacterSetReadsItsOwnText)
{
    const locale_case cases[] = {
        {"C", text_utf8, false, "\xe4\xb8\xad", "U+4E2D"},  // as before: UTF-8
        {"POSIX", text_utf8, false, "a\xe4\xb8\xad", "97 | U+4E2D"},
        {"C.UTF-8", text_utf8, true, "\xe4\xb8\xad", "U+4E2D"},
        {"zh_CN.GBK", text_gbk, true, "\xd6\xd0\xce\xc4", "GBK D6D0 | GBK CEC4"},
        {"zh_CN.GB18030", text_gb18030, true, "\xd6\xd0\x81\x30\x81\x30", "GBK D6D0 | 63"},
        {"ru_RU.KOI8-R", text_locale, false, "\xf0\xd2\xc9", "U+41F | U+440 | U+438"},  // При
        // Big5's second byte may be ASCII: "一" is A4 40, "@" alone is a key.
        {"zh_TW.BIG5", text_locale, true, "\xa4\x40@\xa4\r", "U+4E00 | 64 | 63 | 13"},
    };
    for (const locale_case& each : cases) {
        SCOPED_TRACE(each.locale);
        if (!use(each.locale)) {
            std::printf("skipped %s: the locale is not here (no localedef?)\n", each.locale);
            continue;
        }
        EXPECT_EQ(locale_text_encoding(), each.encoding);
        EXPECT_EQ(locale_shows_chinese(), each.shows_chinese);
        EXPECT_EQ(decode(each.bytes), each.expected);
    }
}

TEST_F(TerminalLocale, AnUnfinishedCharacterOfAnotherSetWaitsThenIsAQuestionMark)
{
    if (!use("zh_TW.BIG5"))
        GTEST_SKIP() << "no zh_TW.BIG5 locale in " << TEST_LOCALE_DIR;
    key_decoder decoder;
    key_decoder_reset(decoder, text_locale);
    key_event events[8];
    const unsigned char lead[] = {0xa4};
    EXPECT_EQ(key_decoder_feed(decoder, lead, 1, events, 8), 0);
    EXPECT_TRUE(key_decoder_waiting(decoder));
    const unsigned char trail[] = {0x40};
    ASSERT_EQ(key_decoder_feed(decoder, trail, 1, events, 8), 1);
    EXPECT_EQ(events[0].character, 0x4E00u) << "split across reads";
    EXPECT_EQ(key_decoder_feed(decoder, lead, 1, events, 8), 0);
    ASSERT_EQ(key_decoder_timeout(decoder, events, 8), 1);
    EXPECT_EQ(events[0].codes[0], '?');
    ASSERT_EQ(key_decoder_feed(decoder, trail, 1, events, 8), 1);
    EXPECT_EQ(events[0].codes[0], '@') << "nothing of the broken character is left";
}

}  // namespace
