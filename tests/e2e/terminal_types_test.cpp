// Terminals tasknote cannot use are refused before any file is touched, and
// a locale without Chinese is said once on the splash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

struct refused_type {
    const char* term;
    std::string message;
};

TEST(TerminalTypes, ATypeThatCannotMoveTheCursorIsRefusedLikeAnUnknownOne)
{
    const refused_type cases[] = {
        {"dumb", "tasknote: cannot use the terminal type 'dumb': it cannot move the cursor\n"},
        {"no-such-terminal", "tasknote: cannot use the terminal type 'no-such-terminal'\n"},
    };
    for (const refused_type& each : cases) {
        SCOPED_TRACE(each.term);
        tmux_session tmux;
        tmux.write_file("list.txt", "1\ndoc\n");  // any write would make it CR LF
        ASSERT_TRUE(
            tmux.start({"/bin/sh", "-c", "TERM=$1 \"$0\" 2> errors.txt; echo $? > status; sleep 60",
                TASKNOTE_BINARY, each.term}));
        ASSERT_TRUE(tmux.wait_for_file("status"));
        EXPECT_EQ(tmux.read_file("status"), "1\n");
        EXPECT_EQ(tmux.read_file("errors.txt"), each.message);
        EXPECT_EQ(tmux.read_file("list.txt"), "1\ndoc\n");
        EXPECT_FALSE(tmux.file_exists("doc"));
        EXPECT_EQ(tmux.screen_text().find("Loading"), std::string::npos);
    }
}

TEST(TerminalTypes, UnderTheCLocaleTheSplashSaysChineseCannotBeShown)
{
    const std::string note = "Chinese text cannot be shown in this locale: use a UTF-8 or GBK one.";
    tmux_session tmux;
    ASSERT_TRUE(tmux.start_recorded({TASKNOTE_BINARY}, {"LANG=C", "LC_ALL=C"}) != 0);
    ASSERT_TRUE(tmux.wait_for_text_at(12, 20, note));
    EXPECT_TRUE(tmux.wait_for_text("Loading"));
    // Once: the list comes without it.
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    EXPECT_TRUE(tmux.wait_until_gone(note));
    // The size notice in English alone.
    tmux.resize(100, 24);
    ASSERT_TRUE(
        tmux.wait_for_text("Please enlarge the terminal to at least 120 x 30 (now 100 x 24)"));
    EXPECT_TRUE(tmux.wait_for_text("Press Esc to quit"));
    EXPECT_EQ(tmux.screen_text().find("Esc 键"), std::string::npos);
    tmux.resize(120, 30);
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    EXPECT_TRUE(quit_with_esc(tmux));

    // Under UTF-8 the splash has no such line.
    tmux_session utf8;
    ASSERT_TRUE(utf8.start_tasknote());
    ASSERT_TRUE(utf8.wait_for_text("Loading"));
    EXPECT_EQ(utf8.row(12), "");
}

}  // namespace
