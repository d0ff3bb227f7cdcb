// Terminal bytes must become the key codes a Windows console program reads,
// and nothing the terminal sends may turn into an Esc the user never pressed
// or take the key after it.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "key_decoder.h"

namespace {

// Events written out readably: codes as numbers ("224 72"), characters as
// "U+4EFB", separated by " | ".
std::string describe(const key_event* events, int count)
{
    std::string text;
    for (int i = 0; i < count; i++) {
        if (!text.empty())
            text += " | ";
        const key_event& event = events[i];
        if (event.kind == key_gbk_bytes) {
            char bytes[16];
            std::snprintf(bytes, sizeof bytes, "GBK %02X%02X", event.codes[0], event.codes[1]);
            text += bytes;
            continue;
        }
        if (event.kind == key_character) {
            char code_point[16];
            std::snprintf(code_point, sizeof code_point, "U+%X", event.character);
            text += code_point;
            continue;
        }
        text += std::to_string(event.codes[0]);
        if (event.count == 2)
            text += " " + std::to_string(event.codes[1]);
    }
    return text;
}

class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override { key_decoder_reset(decoder); }

    std::string feed(const std::string& bytes)
    {
        key_event events[256];
        int count = key_decoder_feed(decoder, reinterpret_cast<const unsigned char*>(bytes.data()),
            bytes.size(), events, 256);
        return describe(events, count);
    }

    std::string timeout()
    {
        key_event events[4];
        return describe(events, key_decoder_timeout(decoder, events, 4));
    }

    key_decoder decoder;
};

struct decoding {
    std::string bytes;
    std::string expected;
};

void expect_decodings(const std::vector<decoding>& cases, text_encoding encoding = text_utf8)
{
    for (const auto& c : cases) {
        key_decoder decoder;
        key_decoder_reset(decoder, encoding);
        key_event events[64];
        int count = key_decoder_feed(decoder,
            reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), events, 64);
        std::string got = describe(events, count);
        EXPECT_EQ(got, c.expected) << "bytes: " << ::testing::PrintToString(c.bytes);
        EXPECT_FALSE(key_decoder_waiting(decoder))
            << "left pending: " << ::testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoder, SingleBytesAreTheConsoleCodes)
{
    expect_decodings({
        {"\r", "13"},
        {"\n", "10"},  // Ctrl+J
        {"\x7f", "8"},
        {"\b", "8"},
        {"\t", "9"},
        {"\x04", "4"},                  // Ctrl+D
        {"\x0c", "12"},                 // Ctrl+L
        {"\x0e", "14"},                 // Ctrl+N
        {"\x13", "19"},                 // Ctrl+S, raw mode lets it through
        {"\x14", "20"},                 // Ctrl+T
        {"\x03", "3"},                  // Ctrl+C
        {std::string(1, '\0'), "0 3"},  // Ctrl+@
        {",./;h0 9", "44 | 46 | 47 | 59 | 104 | 48 | 32 | 57"},
    });
}

TEST(KeyDecoder, CursorAndEditingKeysAre224AndTheirCode)
{
    expect_decodings({
        {"\x1b[A", "224 72"}, {"\x1b[B", "224 80"}, {"\x1b[D", "224 75"}, {"\x1b[C", "224 77"},
        {"\x1bOA", "224 72"}, {"\x1bOB", "224 80"}, {"\x1bOD", "224 75"}, {"\x1bOC", "224 77"},
        {"\x1b[1;2D", "224 75"},  // Shift+Left is Left
        {"\x1b[H", "224 71"}, {"\x1b[F", "224 79"}, {"\x1bOH", "224 71"}, {"\x1bOF", "224 79"},
        {"\x1b[1~", "224 71"}, {"\x1b[7~", "224 71"}, {"\x1b[4~", "224 79"}, {"\x1b[8~", "224 79"},
        {"\x1b[5~", "224 73"}, {"\x1b[6~", "224 81"}, {"\x1b[2~", "224 82"}, {"\x1b[3~", "224 83"},
        {"\x1b[Z", "0 15"},  // Shift+Tab
    });
}

TEST(KeyDecoder, FunctionKeysAre0And59To68Then224And133134)
{
    expect_decodings({
        {"\x1bOP", "0 59"},
        {"\x1bOQ", "0 60"},
        {"\x1bOR", "0 61"},
        {"\x1bOS", "0 62"},
        {"\x1b[11~", "0 59"},
        {"\x1b[12~", "0 60"},
        {"\x1b[13~", "0 61"},
        {"\x1b[14~", "0 62"},
        {"\x1b[15~", "0 63"},
        {"\x1b[17~", "0 64"},
        {"\x1b[18~", "0 65"},
        {"\x1b[19~", "0 66"},
        {"\x1b[20~", "0 67"},
        {"\x1b[21~", "0 68"},
        {"\x1b[[A", "0 59"},  // the linux console
        {"\x1b[[C", "0 61"},
        {"\x1b[[E", "0 63"},
        {"\x1b[23~", "224 133"},
        {"\x1b[24~", "224 134"},
    });
}

TEST(KeyDecoder, KeysReportedWithModifiersBecomeWhatTheConsoleGives)
{
    expect_decodings({
        {"\x1b[27;5;13~", "10"},                       // Ctrl+Enter, xterm's modifyOtherKeys
        {"\x1b[13;5u", "10"},                          // Ctrl+Enter, tmux extended keys
        {"\x1b[27;2;13~", "13"},                       // Shift+Enter is Enter
        {"\x1b[13u", "13"}, {"\x1b[27;5;110~", "14"},  // Ctrl+n
        {"\x1b[115;5u", "19"},                         // Ctrl+s
        {"\x1b[27;6;78~", "14"},                       // Ctrl+Shift+N
        {"\x1b[27;2;65~", "65"},                       // Shift+A
        {"\x1b[46;5u", "46"},                          // Ctrl+. has no control code
        {"\x1b[127;5u", "8"}, {"\x1b[27u", "27"}, {"\x1b[9;2u", "0 15"}, {"\x1b[20013u", "U+4E2D"},
        {"\x1b[57399u", ""},  // kitty's keypad 0: a private-use code, not text
    });
}

// xterm's modifier parameter: 2 Shift, 3 Alt, 5 Ctrl, 1 + the sum for
// several; the console goes by the strongest of them, Alt over Ctrl over Shift.
TEST(KeyDecoder, ModifiedKeysGiveTheConsolesCodesForThem)
{
    expect_decodings({
        {"\x1b[1;2P", "0 84"}, {"\x1b[1;5P", "0 94"}, {"\x1b[1;3P", "0 104"},   // F1
        {"\x1bO2P", "0 84"}, {"\x1bO5S", "0 97"},                               // older SS3 form
        {"\x1b[1;2S", "0 87"}, {"\x1b[15;2~", "0 88"}, {"\x1b[21;2~", "0 93"},  // Shift+F4 F5 F10
        {"\x1b[15;5~", "0 98"}, {"\x1b[21;5~", "0 103"},                        // Ctrl+F5 F10
        {"\x1b[17;3~", "0 109"}, {"\x1b[21;3~", "0 113"},                       // Alt+F6 F10
        {"\x1b[23;2~", "224 135"}, {"\x1b[24;2~", "224 136"},                   // Shift+F11 F12
        {"\x1b[23;5~", "224 137"}, {"\x1b[24;5~", "224 138"},                   // Ctrl+F11 F12
        {"\x1b[23;3~", "224 139"}, {"\x1b[24;3~", "224 140"},                   // Alt+F11 F12
        {"\x1b[1;5A", "224 141"}, {"\x1b[1;5B", "224 145"},                     // Ctrl+Up Down
        {"\x1b[1;5D", "224 115"}, {"\x1b[1;5C", "224 116"},                     // Ctrl+Left Right
        {"\x1b[1;5H", "224 119"}, {"\x1b[1;5F", "224 117"},                     // Ctrl+Home End
        {"\x1b[5;5~", "224 132"}, {"\x1b[6;5~", "224 118"},                     // Ctrl+PgUp PgDn
        {"\x1b[1;5~", "224 119"}, {"\x1b[3;5~", "224 147"},                     // Ctrl+Home Del
        {"\x1b[1;3A", "0 152"}, {"\x1b[1;3B", "0 160"},                         // Alt+Up Down
        {"\x1b[1;3D", "0 155"}, {"\x1b[1;3C", "0 157"},                         // Alt+Left Right
        {"\x1b[1;2A", "224 72"}, {"\x1b[5;2~", "224 73"},  // Shift+Up PgUp: as without it
        {"\x1b[1;7A", "0 152"},                            // Ctrl+Alt+Up: Alt
        {"\x1b[1;6P", "0 94"},                             // Ctrl+Shift+F1: Ctrl
        {"\x1b[1;4P", "0 104"},                            // Alt+Shift+F1: Alt
        {"\x1b[1;8C", "0 157"},                            // all three: Alt
        {"\x1b[1;9A", "0 152"},                            // Meta is Alt
        {"\x1b[1;1A", "224 72"}, {"\x1b[1A", "224 72"},    // no modifier, spelt out
    });
}

// As on the console: 0, then the letter key's scan code or 120 to 129 for the
// digits, which the program acts on as its second code. A terminal sends Esc
// and the key, or reports the key with its modifiers.
TEST(KeyDecoder, AltWithALetterOrADigitGivesZeroAndTheConsolesCode)
{
    // \033 rather than \x1b: a hex escape would take the letter after it.
    expect_decodings({
        {"\033r", "0 19"},
        {"\033R", "0 19"},
        {"\033n", "0 49"},  // Alt+R, Alt+Shift+R, Alt+N
        {"\033q", "0 16"},
        {"\033p", "0 25"},
        {"\033a", "0 30"},  // the ends of the rows
        {"\033l", "0 38"},
        {"\033z", "0 44"},
        {"\033m", "0 50"},
        {"\0331", "0 120"},
        {"\0339", "0 128"},
        {"\0330", "0 129"},
        {"\033ax", "0 30 | 120"},  // only the one key after the Esc
        {"\033;", ""},
        {"\033,", ""},
        {"\033 ", ""},              // Alt with other keys: nothing
        {"\033[27;3;97~", "0 30"},  // xterm's modifyOtherKeys
        {"\033[97;3u", "0 30"},
        {"\033[114;9u", "0 19"},  // CSI u, Meta as Alt
        {"\033[59;3u", ""},
    });
}

TEST(KeyDecoder, TheNumericKeypadInApplicationModeTypesItsCharacters)
{
    expect_decodings({
        {"\x1bOn", "46"},
        {"\x1bOl", "44"},
        {"\x1bOo", "47"},
        {"\x1bOp", "48"},
        {"\x1bOy", "57"},
        {"\x1bOM", "13"},
    });
}

TEST(KeyDecoder, Utf8TextBecomesCharactersAndInvalidBytesQuestionMarks)
{
    expect_decodings({
        {u8"任务", "U+4EFB | U+52A1"}, {u8"é", "U+E9"}, {"\xf0\x9f\x98\x80", "U+1F600"},
        {"\xff", "63"},
        {"\x80"
         "a",
            "63 | 97"},
        {"\xc3(", "63 | 40"},  // the byte that broke the character is a key of its own
        {"\xe4\xbb"
         "a",
            "63 | 97"},
        {"\xe4\xbb\x1b[A", "63 | 224 72"}, {"\xc0\xaf", "63 | 63"},  // over-long form
        {"\xed\xa0\x80", "63 | 63 | 63"},                            // surrogate
        {"\xf4\x90\x80\x80", "63 | 63 | 63 | 63"},                   // past U+10FFFF
    });
}

// A GBK terminal types the GBK bytes themselves; they pass as they are once
// the code page holds them, and anything else is "?" without taking the key
// that broke it off.
TEST(KeyDecoder, GbkTextArrivesAsItsOwnBytes)
{
    expect_decodings(
        {
            {"\xc8\xce\xce\xf1", "GBK C8CE | GBK CEF1"},  // 任务
            {"\x81\x40", "GBK 8140"},
            {"\xa1\xaa", "GBK A1AA"},
            {"\xa8\x7e", "GBK A87E"},
            {"a\xd6\xd0"
             "b",
                "97 | GBK D6D0 | 98"},
            {"\xa2\x40", "63"},  // a pair the code page leaves undefined
            {"\x80", "63"},
            {"\xff", "63"},  // no lead byte
            {"\xd6\r", "63 | 13"},
            {"\xd6\x7f", "63 | 8"},
            {"\xd6\x30", "63 | 48"},
            {"\xd6\x1b[A", "63 | 224 72"},
            {"\x81\x30\x81\x30", "63 | 48 | 63 | 48"},  // GB18030's four bytes mean nothing to GBK
            {"\x1b[1;5A\xd6\xd0", "224 141 | GBK D6D0"},
        },
        text_gbk);
}

TEST(KeyDecoder, Gb18030FourByteCharactersAreQuestionMarks)
{
    expect_decodings(
        {
            {"\xd6\xd0", "GBK D6D0"},
            {"\x81\x30\x81\x30", "63"},         // U+0080
            {"\x95\x32\x82\x36x", "63 | 120"},  // U+20000, then a key
            {"\x81\x30x", "63 | 120"},          // broken off after two bytes
            {"\x81\x30\x81\r", "63 | 13"},      // and after three
            {"\x81\x30\x81\x30\xd6\xd0", "63 | GBK D6D0"},
        },
        text_gb18030);
}

TEST_F(DecoderTest, AGbkCharacterSplitAcrossReadsStillDecodes)
{
    key_decoder_reset(decoder, text_gbk);
    EXPECT_EQ(feed("\xd6"), "");
    EXPECT_TRUE(key_decoder_waiting(decoder));
    EXPECT_EQ(feed("\xd0"), "GBK D6D0");
    EXPECT_EQ(feed("\xd6"), "");
    EXPECT_EQ(timeout(), "63");
    EXPECT_EQ(feed("\xd6\xd0"), "GBK D6D0") << "the character set outlives a timeout";
    key_decoder_reset(decoder, text_gb18030);
    EXPECT_EQ(feed("\x81\x30\x81"), "");
    EXPECT_EQ(timeout(), "63");
    EXPECT_EQ(feed("x"), "120");
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWholeAndKeepTheNextKey)
{
    expect_decodings({
        {"\x1b[99~x", "120"},
        {"\x1b[?1;2cq", "113"},  // a terminal's reply
        {"\x1b[>0;276;0cq", "113"},
        {"\x1b[1;5E.", "46"},  // keypad 5
        {"\x1b[200~", ""},
        {"\x1b[ q"
         "q",
            "113"},  // with an intermediate byte
        {"\x1bO5Y.", "46"},
        {"\x1b[12;\r", "13"},          // broken off by a key
        {"\x1b[1;5\x1b[A", "224 72"},  // broken off by the next sequence
        {"\x1b[1\xe4\xbb\xbb", "U+4EFB"},
        {"\x1b"
         "a"
         "b",
            "0 30 | 98"},   // Alt+a
        {"\x1b\r.", "46"},  // Alt+Enter
        {"\x1b"
         "\xe4\xbb\xbb",
            "U+4EFB"},
    });
}

TEST(KeyDecoder, AnOverLongSequenceIsSwallowedToItsEnd)
{
    std::string digits(300, '1');
    expect_decodings({
        {"\x1b[" + digits + "~z", "122"},
        {"\x1b[" + digits + "\r", "13"},
        {"\x1b[" + digits + "\x1b[B", "224 80"},
        {"\x1bO" + digits + "Az", "122"},
    });
}

TEST_F(DecoderTest, ALoneEscWaitsForTheTimeout)
{
    EXPECT_EQ(feed("\x1b"), "");
    EXPECT_TRUE(key_decoder_waiting(decoder));
    EXPECT_EQ(timeout(), "27");
    EXPECT_FALSE(key_decoder_waiting(decoder));
    EXPECT_EQ(feed("a"), "97");  // nothing of the Esc is left over
}

TEST_F(DecoderTest, EscEscIsOneEscAndAnotherWaiting)
{
    EXPECT_EQ(feed("\x1b\x1b"), "27");
    EXPECT_TRUE(key_decoder_waiting(decoder));
    EXPECT_EQ(timeout(), "27");
    EXPECT_EQ(feed("\x1b\x1b[A"), "27 | 224 72");
}

TEST_F(DecoderTest, AnUnfinishedSequenceAtTheTimeoutIsDroppedNotEsc)
{
    const char* unfinished[] = {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[27;5;13", "\x1b[["};
    for (const char* bytes : unfinished) {
        EXPECT_EQ(feed(bytes), "");
        EXPECT_TRUE(key_decoder_waiting(decoder)) << ::testing::PrintToString(bytes);
        EXPECT_EQ(timeout(), "") << ::testing::PrintToString(bytes);
        EXPECT_EQ(feed("A"), "65") << ::testing::PrintToString(bytes);
    }
    EXPECT_EQ(feed("\x1b[" + std::string(300, '2')), "");
    EXPECT_TRUE(key_decoder_waiting(decoder));
    EXPECT_EQ(timeout(), "");
    EXPECT_EQ(feed("A"), "65");  // the over-long sequence ended with the silence
    EXPECT_EQ(feed("\xe4\xbb"), "");
    EXPECT_EQ(timeout(), "63");  // half a character
    EXPECT_EQ(timeout(), "");
}

TEST_F(DecoderTest, SequencesAndCharactersSplitAcrossReadsStillDecode)
{
    EXPECT_EQ(feed("\x1b"), "");
    EXPECT_EQ(feed("["), "");
    EXPECT_EQ(feed("1;5"), "");
    EXPECT_EQ(feed("A"), "224 141");
    EXPECT_EQ(feed("\x1b[2"), "");
    EXPECT_EQ(feed("4~"), "224 134");
    EXPECT_EQ(feed("\xe4"), "");
    EXPECT_EQ(feed("\xbb"), "");
    EXPECT_EQ(feed("\xbb"
                   "x"),
        "U+4EFB | 120");
    EXPECT_EQ(feed("\x1b[13;"), "");
    EXPECT_EQ(feed("5u"), "10");
}

TEST_F(DecoderTest, EventsBeyondTheCapacityAreDropped)
{
    key_event events[3];
    const unsigned char bytes[] = "abcdef";
    EXPECT_EQ(key_decoder_feed(decoder, bytes, 6, events, 3), 3);
    EXPECT_EQ(describe(events, 3), "97 | 98 | 99");
    EXPECT_EQ(key_decoder_feed(decoder, bytes, 6, events, 0), 0);
}

// Any bytes at all: the decoder stays within its buffer, never writes more
// events than allowed, and every event is a well-formed key.
TEST_F(DecoderTest, ArbitraryBytesGiveWellFormedEvents)
{
    std::uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<unsigned char>(state >> 16);
    };
    const unsigned char favoured[] = {0x1b, '[', 'O', ';', '1', '~', 'u', 0xe4, 0xbb, 0x80};
    for (int round = 0; round < 2000; round++) {
        unsigned char bytes[64];
        std::size_t length = next() % 64;
        for (std::size_t i = 0; i < length; i++) {
            unsigned char byte = next();
            bytes[i] = byte < 128 ? favoured[byte % sizeof favoured] : next();
        }
        key_event events[8];
        int count = key_decoder_feed(decoder, bytes, length, events, 8);
        ASSERT_GE(count, 0);
        ASSERT_LE(count, 8);
        if (round % 7 == 0)
            count = key_decoder_timeout(decoder, events, 8);
        ASSERT_LE(count, 8);
        for (int i = 0; i < count; i++) {
            if (events[i].kind == key_character) {
                EXPECT_GE(events[i].character, 0x80u);
                EXPECT_LE(events[i].character, 0x10FFFFu);
            } else {
                ASSERT_EQ(events[i].kind, key_codes);
                EXPECT_TRUE(events[i].count == 1 || events[i].count == 2);
            }
        }
        ASSERT_GE(decoder.pending_length, 0);
        ASSERT_LE(decoder.pending_length, key_decoder_pending_max);
    }
}

}  // namespace
