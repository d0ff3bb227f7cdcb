// Key events of the Windows console become the codes msvcrt's _getch gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console_keys.h"
#include "key_codes.h"

namespace {

// Checks how console key records are translated, mostly from a table with one key_case per key.
// key_down builds the record, key_presses_from_record turns it into key presses, and codes_of
// joins their codes into one list to compare with the expected one. The tests after the table
// cover what a single key-down list cannot show: key releases, repeat counts, the mark for typed
// text, and characters that arrive in two halves.
struct key_case {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    WORD virtual_key;
    WORD scan_code;
    wchar_t character;
    DWORD state;
    std::vector<int> codes;  // empty: no key press
};

// GoogleTest prints a failing parameter through this, giving the case's name instead of raw bytes.
std::ostream& operator<<(std::ostream& stream, const key_case& each)
{
    return stream << each.name;
}

// A press with a repeat count of 1; tests that need a release or a held key change the returned
// record.
KEY_EVENT_RECORD key_down(WORD virtual_key, WORD scan_code, wchar_t character, DWORD state)
{
    KEY_EVENT_RECORD record = {};
    record.bKeyDown = TRUE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = virtual_key;
    record.wVirtualScanCode = scan_code;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = state;
    return record;
}

// Joining the codes loses where one press ends and the next begins: {0, 59} could be one press or
// two. Tests that care about that read the key_press array themselves. The room of 4 is enough
// because the records passed here repeat once.
std::vector<int> codes_of(const KEY_EVENT_RECORD& record)
{
    key_press presses[4];
    int count = key_presses_from_record(record, presses, 4);
    std::vector<int> codes;
    for (int i = 0; i < count; i++)
        for (int c = 0; c < presses[i].count; c++)
            codes.push_back(presses[i].codes[c]);
    return codes;
}

// The flag that tells the separate arrow and editing keys from the number pad: Up gives 224, 72
// with it and 0, 72 without.
constexpr DWORD grey = ENHANCED_KEY;
constexpr DWORD shift = SHIFT_PRESSED;
constexpr DWORD ctrl = LEFT_CTRL_PRESSED;
constexpr DWORD alt = LEFT_ALT_PRESSED;

class ConsoleKeys : public ::testing::TestWithParam<key_case> { };

TEST_P(ConsoleKeys, GiveTheCodesOfGetch)
{
    const key_case& each = GetParam();
    EXPECT_EQ(codes_of(key_down(each.virtual_key, each.scan_code, each.character, each.state)),
        each.codes);
}

// The modifier picks the second code: F1 is 59 plain, 84 with Shift, 94 with Ctrl and 104 with
// Alt, and Alt wins when Ctrl is held too. Right Alt with left Ctrl is AltGr, which types its
// character instead. Alt with a digit gives the scan code plus 118, so Alt+1 is 2 + 118 = 120.
// Alt+R must give 19 even when the record's scan code is 0. A character that code page 936 has
// gives its bytes, 中 being 0xD6 0xD0 or 214, 208; one it lacks gives a question mark.
INSTANTIATE_TEST_SUITE_P(Keys, ConsoleKeys,
    ::testing::Values(key_case{"Enter", VK_RETURN, 28, L'\r', 0, {13}},
        key_case{"Ctrl_Enter", VK_RETURN, 28, L'\n', ctrl, {10}},
        key_case{"Esc", VK_ESCAPE, 1, 27, 0, {27}}, key_case{"Backspace", VK_BACK, 14, 8, 0, {8}},
        key_case{"Tab", VK_TAB, 15, L'\t', 0, {9}},
        key_case{"Shift_Tab", VK_TAB, 15, L'\t', shift, {0, 15}},
        key_case{"Ctrl_D", 'D', 32, 4, ctrl, {4}}, key_case{"Ctrl_N", 'N', 49, 14, ctrl, {14}},
        key_case{"Ctrl_S", 'S', 31, 19, ctrl, {19}}, key_case{"Ctrl_L", 'L', 38, 12, ctrl, {12}},
        key_case{"Ctrl_T_right_Ctrl", 'T', 20, 20, RIGHT_CTRL_PRESSED, {20}},
        key_case{"Ctrl_C_a_key_like_any_other", 'C', 46, 3, ctrl, {3}},
        key_case{"Ctrl_at", '2', 3, 0, ctrl, {0, 3}}, key_case{"letter_h", 'H', 35, L'h', 0, {'h'}},
        key_case{"semicolon", VK_OEM_1, 39, L';', 0, {';'}},
        key_case{"F1", VK_F1, 59, 0, 0, {0, 59}}, key_case{"F10", VK_F10, 68, 0, 0, {0, 68}},
        key_case{"F11", VK_F11, 87, 0, 0, {224, 133}},
        key_case{"F12", VK_F12, 88, 0, 0, {224, 134}},
        key_case{"Shift_F1", VK_F1, 59, 0, shift, {0, 84}},
        key_case{"Ctrl_F1", VK_F1, 59, 0, ctrl, {0, 94}},
        key_case{"Alt_F1", VK_F1, 59, 0, alt, {0, 104}},
        key_case{"Alt_F10", VK_F10, 68, 0, alt, {0, 113}},
        key_case{"Ctrl_F12", VK_F12, 88, 0, ctrl, {224, 138}},
        key_case{"grey_Up", VK_UP, 72, 0, grey, {224, 72}},
        key_case{"grey_Down", VK_DOWN, 80, 0, grey, {224, 80}},
        key_case{"grey_Left", VK_LEFT, 75, 0, grey, {224, 75}},
        key_case{"grey_Right", VK_RIGHT, 77, 0, grey, {224, 77}},
        key_case{"grey_Home", VK_HOME, 71, 0, grey, {224, 71}},
        key_case{"grey_End", VK_END, 79, 0, grey, {224, 79}},
        key_case{"grey_PgUp", VK_PRIOR, 73, 0, grey, {224, 73}},
        key_case{"grey_PgDn", VK_NEXT, 81, 0, grey, {224, 81}},
        key_case{"grey_Ins", VK_INSERT, 82, 0, grey, {224, 82}},
        key_case{"grey_Del", VK_DELETE, 83, 0, grey, {224, 83}},
        key_case{"pad_Up", VK_UP, 72, 0, 0, {0, 72}},
        key_case{"pad_End", VK_END, 79, 0, 0, {0, 79}},
        key_case{"Ctrl_Up", VK_UP, 72, 0, grey | ctrl, {224, 141}},
        key_case{"Ctrl_Home", VK_HOME, 71, 0, grey | ctrl, {224, 119}},
        key_case{"Alt_Up", VK_UP, 72, 0, grey | alt, {0, 152}},
        key_case{"Alt_over_Ctrl", VK_F1, 59, 0, alt | ctrl, {0, 104}},
        key_case{"Alt_X_its_scan_code", 'X', 45, L'x', alt, {0, 45}},
        key_case{"Alt_R_from_the_table_without_a_scan_code", 'R', 0, L'r', alt, {0, 19}},
        key_case{"Alt_1", '1', 2, L'1', alt, {0, 120}},
        key_case{"Alt_0", '0', 11, L'0', alt, {0, 129}},
        key_case{"Alt_comma_nothing", VK_OEM_COMMA, 51, L',', alt, {}},
        key_case{"AltGr_types_its_character", 'Q', 16, L'@', RIGHT_ALT_PRESSED | ctrl, {'@'}},
        key_case{"Chinese_as_GBK", 0, 0, L'\x4E2D', 0, {214, 208}},
        key_case{"euro_sign_GBK_has", 0, 0, L'\x20AC', 0, {128}},
        key_case{"Korean_GBK_lacks", 0, 0, L'\xAC00', 0, {'?'}},
        key_case{"Shift_alone", VK_SHIFT, 42, 0, shift, {}},
        key_case{"Alt_alone", VK_MENU, 56, 0, alt, {}},
        key_case{"Ctrl_alone", VK_CONTROL, 29, 0, ctrl, {}},
        key_case{"Caps_Lock", VK_CAPITAL, 58, 0, 0, {}}),
    [](const ::testing::TestParamInfo<key_case>& info) { return std::string(info.param.name); });

TEST(ConsoleKeyRecords, KeyUpsGiveNothingButTheAltReleaseEndingATypedCode)
{
    // This release carries a character too, so a character alone must not make a release count.
    KEY_EVENT_RECORD up = key_down('A', 30, L'a', 0);
    up.bKeyDown = FALSE;
    EXPECT_EQ(codes_of(up), std::vector<int>{});

    // Alt+2, 0, 1, 1, 3, 1 on the number pad types 中 when Alt is let go.
    KEY_EVENT_RECORD alt_released = key_down(VK_MENU, 56, L'\x4E2D', 0);
    // The release of Alt is the one that counts, and the character it carries comes out as its two
    // GBK bytes, like a typed one.
    alt_released.bKeyDown = FALSE;
    EXPECT_EQ(codes_of(alt_released), (std::vector<int>{214, 208}));
}

TEST(ConsoleKeyRecords, ARepeatedKeyGivesOnePressPerRepeatWithinTheRoom)
{
    KEY_EVENT_RECORD held = key_down(VK_DOWN, 80, 0, grey);
    // One record can stand for several presses of a held key, so the caller gets three presses of
    // two codes each, not one press of six.
    held.wRepeatCount = 3;
    key_press presses[8];
    ASSERT_EQ(key_presses_from_record(held, presses, 8), 3);
    for (const key_press& press : {presses[0], presses[1], presses[2]}) {
        EXPECT_EQ(press.count, 2);
        EXPECT_EQ(press.codes[1], 80);
        EXPECT_FALSE(press.typed_text);
    }
    // With room for 2 of the 3 repeats the result is 2: the count is what was stored, and the rest
    // is dropped without an error.
    EXPECT_EQ(key_presses_from_record(held, presses, 2), 2);
}

TEST(ConsoleKeyRecords, TypedCharactersAreTextAndKeysAreNot)
{
    key_press press;
    // Room for one press is enough for a double-byte character, as both bytes belong to the same
    // press.
    ASSERT_EQ(key_presses_from_record(key_down(0, 0, L'\x5BB6', 0), &press, 1), 1);
    EXPECT_TRUE(press.typed_text);
    EXPECT_EQ(press.count, 2);
    EXPECT_EQ(press.codes[0], 0xBC);  // 家
    EXPECT_EQ(press.codes[1], 0xD2);
    ASSERT_EQ(key_presses_from_record(key_down(VK_F1, 59, 0, 0), &press, 1), 1);
    // F1 also gives two codes, so the count cannot tell a key from a Chinese character; typed_text
    // does.
    EXPECT_FALSE(press.typed_text);
}

TEST(ConsoleKeyRecords, ACharacterBeyondTheBasicPlaneIsOneQuestionMark)
{
    // U+1F600 arrives as its two halves; code page 936 holds neither.
    EXPECT_EQ(codes_of(key_down(0, 0, L'\xD83D', 0)), std::vector<int>{'?'});
    // The first half already gave the question mark; if the second gave one as well, a single
    // character would show as two.
    EXPECT_EQ(codes_of(key_down(0, 0, L'\xDE00', 0)), std::vector<int>{});
}

}  // namespace
