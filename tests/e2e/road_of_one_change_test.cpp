// The road of one change, from an empty directory to the saved document and
// list file: a document is created and opened, one row is filled in at the
// prompts of its three cells, saved, and the program left with Esc.
#include <gtest/gtest.h>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

TEST(RoadOfOneChange, FromAnEmptyDirectoryToTheSavedFiles)
{
    tmux_session tmux;
    ASSERT_TRUE(start_at_list(tmux));
    // No list file yet: only the labels.
    EXPECT_EQ(tmux.rows(0, 8),
        (std::vector<std::string>{std::string(70, ' ') + new_label, "",
            std::string(70, ' ') + delete_label, "", std::string(70, ' ') + about_label, "",
            std::string(70, ' ') + bye_label, ""}));

    new_document(tmux, "work");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | work", new_label)));
    EXPECT_TRUE(file_holds(tmux, "work", "0"));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "1\r\nwork\r\n"));

    ASSERT_TRUE(open_entry(tmux, "1"));
    EXPECT_EQ(tmux.rows(0, 4),
        (std::vector<std::string>{border, header_row, border + "[H] -> get help", empty_row}));
    EXPECT_EQ(tmux.row(23), border);

    // Three presses of "." bring the cursor from the top border to table row 1.
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, "任务名称 1:"));
    tmux.type("买牛奶");
    ASSERT_TRUE(tmux.wait_for_row(0, "任务名称 1: 买牛奶"));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("买牛奶", "", "")));
    // The status line is gone after the redraw, until the next key.
    EXPECT_EQ(tmux.row(0), border);
    EXPECT_TRUE(cursor_is_at(tmux, 3, 0));

    ASSERT_TRUE(move_cursor(tmux, 3, 0, 3, 18));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, "说明 1:"));
    tmux.type("two-litres");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("买牛奶", "two-litres", "")));

    ASSERT_TRUE(move_cursor(tmux, 3, 18, 3, 69));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, "备注 1:"));
    tmux.type("明天");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("买牛奶", "two-litres", "明天")));

    // Nothing is saved before Ctrl+S.
    EXPECT_EQ(tmux.read_file("work"), "0");
    tmux.press("C-s");
    // 1 row, theme 0, then the row's three words, in GBK with CR LF.
    EXPECT_TRUE(file_holds(tmux, "work",
        "1\r\n0\r\n"
        "\xC2\xF2\xC5\xA3\xC4\xCC\r\n"  // mai niu nai, "buy milk"
        "two-litres\r\n"
        "\xC3\xF7\xCC\xEC\r\n"));  // ming tian, "tomorrow"
    // The save does not redraw, and the status line shows where the cursor was.
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(3, 69)));

    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nwork\r\n");
}
