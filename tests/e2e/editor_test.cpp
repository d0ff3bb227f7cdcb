// Scenarios in the table editor: deleting a row, choosing a theme that is
// kept only by a save, the help page, and the keys that look odd but are
// meant (arrows, F1, upper-case H), a Tab at a prompt. The theme and help
// scenarios are shared with the runs under wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "terminal_run.h"
#include "tmux_session.h"

using namespace scenario;

TEST(Editor, DeletingRow2Of3MovesRow3UpAndSaves)
{
    tmux_session tmux;
    ASSERT_TRUE(open_only_document(tmux, terminal_run, "tasks", three_rows));
    EXPECT_EQ(tmux.rows(3, 6),
        (std::vector<std::string>{table_row("买", "milk", "shop"),
            table_row("call", "mum", "evening") + "[Ctrl + T] -> choose theme",
            table_row("read", "book", "明天")}));

    ASSERT_TRUE(move_cursor(tmux, 0, 0, 4, 5));
    tmux.press("C-d");
    ASSERT_TRUE(
        tmux.wait_for_row(4, table_row("read", "book", "明天") + "[Ctrl + T] -> choose theme"));
    EXPECT_EQ(tmux.rows(3, 6),
        (std::vector<std::string>{table_row("买", "milk", "shop"),
            table_row("read", "book", "明天") + "[Ctrl + T] -> choose theme", empty_row}));
    EXPECT_EQ(tmux.read_file("tasks"),
        "2\r\n0\r\n"
        "\xC2\xF2\r\nmilk\r\nshop\r\n"
        "read\r\nbook\r\n\xC3\xF7\xCC\xEC\r\n");
    // The cursor stays on the row.
    EXPECT_TRUE(cursor_is_at(tmux, 4, 5));
    tmux.press("H");  // upper case: only the status line
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(4, 5)));
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Editor, ThemeIsKeptByASaveAndLostByEscBeforeOne)
{
    theme_kept_by_a_save_and_lost_by_esc(terminal_run);
}

TEST(Editor, HelpPageAndBackWithRowsAndCursorUnchanged)
{
    help_page_and_the_cursor_keys(terminal_run);
}

// Tab ends a word at a prompt as a space does: what follows it stays typed
// and answers the next prompt.
TEST(Editor, ATabAtAPromptEndsTheWord)
{
    tmux_session tmux;
    ASSERT_TRUE(open_only_document(tmux, terminal_run, "tasks", "0"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, "任务名称 1:"));
    tmux.type("milk");
    tmux.press("Tab");
    tmux.type("shop");
    ASSERT_TRUE(tmux.wait_for_row(0, "任务名称 1: milk shop"));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("milk", "", "")));
    ASSERT_TRUE(move_cursor(tmux, 3, 0, 3, 18));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("milk", "shop", "")));
    tmux.press("C-s");
    ASSERT_TRUE(file_holds(tmux, "tasks", "1\r\n0\r\nmilk\r\nshop\r\n\xBF\xD5\r\n"));
    ASSERT_TRUE(quit_with_esc(tmux));
}
