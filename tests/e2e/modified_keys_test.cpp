// Keys held with Shift, Ctrl or Alt give the codes the Windows console gives
// for them, so that tasknote does on a terminal what it does there: Shift+F1
// is not F1 (";", up), Alt+F1 is 0 then 104, which the editor takes as "h",
// and Alt+R is 0 then 19, which the editor takes as Ctrl+S.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "terminal_run.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

const std::string probe = CONSOLE_PROBE;

struct modified_key {
    const char* key;    // tmux's name; tmux sends xterm's sequence for it
    std::string codes;  // as read_key gives them, signed (224 is -32, 141 is -115)
};

const modified_key cases[] = {
    {"S-F1", "0 84"}, {"C-F1", "0 94"}, {"M-F1", "0 104"}, {"S-F10", "0 93"}, {"C-F5", "0 98"},
    {"M-F7", "0 110"}, {"S-F11", "-32 -121"},  // 135
    {"C-F12", "-32 -118"},                     // 138
    {"M-F12", "-32 -116"},                     // 140
    {"C-Up", "-32 -115"},                      // 141
    {"C-Down", "-32 -111"},                    // 145
    {"C-Left", "-32 115"}, {"C-Right", "-32 116"}, {"C-Home", "-32 119"}, {"C-End", "-32 117"},
    {"C-PPage", "-32 -124"},                     // 132
    {"C-NPage", "-32 118"}, {"M-Up", "0 -104"},  // 152
    {"M-Down", "0 -96"},                         // 160
    {"M-Left", "0 -101"},                        // 155
    {"M-Right", "0 -99"},                        // 157
    {"C-M-Up", "0 -104"},                        // several held: Alt goes first
    {"C-S-F1", "0 94"},                          // then Ctrl
    {"S-Up", "-32 72"},                          // Shift changes no cursor key
    {"M-a", "0 30"},                             // Alt+letter: Esc then "a"
    {"M-5", "0 124"},                            // Alt+digit
};

// The probe's key codes, row after row, as one line.
std::string codes_shown(tmux_session& tmux)
{
    std::string text;
    for (int row = 1; row < 30; row++)
        text += tmux.text(row, 0, 120);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ModifiedKeys, EachGivesTheWindowsConsolesCodes)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "keys"}));
    ASSERT_TRUE(tmux.wait_for_row(0, "keys (q ends):"));
    // Each key, then "x" (120) to mark where its codes end; "y" last.
    std::string expected;
    for (const modified_key& each : cases) {
        tmux.send_keys({each.key, "x"});
        expected += each.codes.empty() ? "120 " : each.codes + " 120 ";
    }
    tmux.press("y");
    expected += "121";
    ASSERT_TRUE(tmux.wait_until(
        [&] { return codes_shown(tmux).find("121") != std::string::npos; }, "the last key"));
    std::string shown = codes_shown(tmux);
    // Case by case, for a readable failure.
    std::size_t at = 0;
    for (const modified_key& each : cases) {
        std::size_t marker = shown.find("120 ", at);
        ASSERT_NE(marker, std::string::npos) << each.key;
        std::string codes = shown.substr(at, marker - at);
        EXPECT_EQ(codes, each.codes.empty() ? "" : each.codes + " ") << each.key;
        at = marker + 4;
    }
    EXPECT_EQ(shown, expected);
    tmux.press("q");
    EXPECT_TRUE(tmux.wait_for_exit());
}

TEST(ModifiedKeys, InTheEditorShiftAndCtrlKeysDoNothingAndAltF1IsHelp)
{
    tmux_session tmux;
    ASSERT_TRUE(
        open_only_document(tmux, terminal_run, "doc", "1\r\n0\r\nmilk\r\nshop\r\ntoday\r\n"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 4, 18));
    // F1 is ";", up; none of these is.
    tmux.send_keys({"S-F1", "C-F1", "C-Up", "C-Left", "M-Up", "S-F11"});
    tmux.press(".");  // down: the cursor shows that nothing else moved it
    ASSERT_TRUE(cursor_is_at(tmux, 5, 18));
    EXPECT_EQ(tmux.row(0), status_row(4, 18)) << "the status line written before the last key";

    tmux.press("M-F1");
    EXPECT_TRUE(tmux.wait_for_text("1.进入界面首先调成输入法英文"));
}

}  // namespace

TEST(ModifiedKeys, AltWithALetterActsAsItsSecondCode)
{
    alt_letters_act_as_their_second_code(terminal_run);
}
