// Scenarios in the table editor: deleting a row, choosing a theme that is
// kept only by a save, the help page, and the keys that look odd but are
// meant (arrows, F1, upper-case H).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

const std::string three_rows = "3\r\n0\r\n"
                               "\xC2\xF2\r\nmilk\r\nshop\r\n"  // mai, "buy"
                               "call\r\nmum\r\nevening\r\n"
                               "read\r\nbook\r\n\xC3\xF7\xCC\xEC\r\n";  // ming tian, "tomorrow"

// Colours of tmux's 256-colour palette for the Windows colour commands.
const cell_colours github{0, 15};       // "color f0": black on bright white
const cell_colours butterfly{9, 15};    // "color fc": light red on bright white
const cell_colours terminal_default{};  // no theme yet

}  // namespace

TEST(Editor, DeletingRow2Of3MovesRow3UpAndSaves)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\ntasks\r\n");
    tmux.write_file("tasks", three_rows);
    ASSERT_TRUE(start_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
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
    std::string list_file = "1\r\ndoc\r\n";
    std::string document;
    {
        tmux_session tmux;
        tmux.write_file("list.txt", list_file);
        tmux.write_file("doc", "1\r\n0\r\nrow\r\nof\r\ntext\r\n");
        ASSERT_TRUE(start_at_list(tmux));
        EXPECT_EQ(tmux.colours(0, 0), terminal_default);
        ASSERT_TRUE(open_entry(tmux, "1"));

        tmux.press("C-t");
        ASSERT_TRUE(tmux.wait_for_row(0, "theme-更改主题："));
        EXPECT_EQ(tmux.rows(0, 5),
            (std::vector<std::string>{
                "theme-更改主题：", "1.Github", "2.Default", "3.Default - butterfly", ""}));
        tmux.press("3");
        ASSERT_TRUE(tmux.wait_for_row(1, header_row));
        EXPECT_EQ(tmux.row(3), table_row("row", "of", "text"));
        EXPECT_EQ(tmux.row(0), border);  // no status line until the next key
        EXPECT_TRUE(tmux.wait_until([&] { return tmux.colours(1, 1) == butterfly; }, "theme 3"));
        EXPECT_EQ(tmux.colours(28, 100), butterfly);  // the whole window
        // Chosen, not yet saved.
        EXPECT_EQ(tmux.read_file("doc"), "1\r\n0\r\nrow\r\nof\r\ntext\r\n");
        tmux.press("C-s");
        ASSERT_TRUE(file_holds(tmux, "doc", "1\r\n3\r\nrow\r\nof\r\ntext\r\n"));
        ASSERT_TRUE(quit_with_esc(tmux));
        document = tmux.read_file("doc");
        list_file = tmux.read_file("list.txt");
    }
    {
        // The next run opens the document in its theme; another one chosen
        // and left with Esc is not stored.
        tmux_session tmux;
        tmux.write_file("list.txt", list_file);
        tmux.write_file("doc", document);
        ASSERT_TRUE(start_at_list(tmux));
        EXPECT_EQ(tmux.colours(0, 0), terminal_default);
        ASSERT_TRUE(open_entry(tmux, "1"));
        EXPECT_TRUE(tmux.wait_until([&] { return tmux.colours(1, 1) == butterfly; }, "theme 3"));
        tmux.press("C-t");
        ASSERT_TRUE(tmux.wait_for_row(1, "1.Github"));
        tmux.press("1");
        ASSERT_TRUE(tmux.wait_for_row(1, header_row));
        EXPECT_TRUE(tmux.wait_until([&] { return tmux.colours(1, 1) == github; }, "theme 1"));
        // A key other than 1 to 3 keeps the theme.
        tmux.press("C-t");
        ASSERT_TRUE(tmux.wait_for_row(1, "1.Github"));
        tmux.press("4");
        ASSERT_TRUE(tmux.wait_for_row(1, header_row));
        EXPECT_EQ(tmux.colours(1, 1), github);
        ASSERT_TRUE(quit_with_esc(tmux));
        EXPECT_EQ(tmux.read_file("doc"), "1\r\n3\r\nrow\r\nof\r\ntext\r\n");
        document = tmux.read_file("doc");
    }
    {
        tmux_session tmux;
        tmux.write_file("list.txt", list_file);
        tmux.write_file("doc", document);
        ASSERT_TRUE(start_at_list(tmux));
        ASSERT_TRUE(open_entry(tmux, "1"));
        EXPECT_TRUE(tmux.wait_until([&] { return tmux.colours(1, 1) == butterfly; }, "theme 3"));
        ASSERT_TRUE(quit_with_esc(tmux));
    }
}

TEST(Editor, HelpPageAndBackWithRowsAndCursorUnchanged)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\ntasks\r\n");
    tmux.write_file("tasks", three_rows);
    ASSERT_TRUE(start_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 4, 20));
    std::vector<std::string> table_before = tmux.rows(1, 30);

    tmux.press("h");
    ASSERT_TRUE(tmux.wait_for_text("1.进入界面首先调成输入法英文"));
    EXPECT_EQ(tmux.rows(0, 16),
        (std::vector<std::string>{
            "1.进入界面首先调成输入法英文，然后可以使用:(上) <(左) >(下) ?(右)，调整光标位置;",
            "",
            "2.移动到需要改变信息的单元格，Ctrl + N改变他的信息",
            "",
            // The curly quotes are one column wide in the terminal; the
            // second column of each of their GBK cells stays blank.
            "P.S.（不能为空（名称部分绝对不能为空，否则不会保存那一条），"
            "如果你想表示空那就填个“ 空” ）;",
            "",
            "3.Ctrl+D删除这行任务;",
            "",
            "4.Esc键退出，注意，保存需要用Ctrl + S！",
            "",
            "5.Ctrl + l返回文档列表，在列表里输入编号打开文档，记得保存！",
            "",
            "6.在文档列表里Ctrl + N新建文档，Ctrl + "
            "D，输入文档编号删除文档。列表也需要保存，Esc键退出保存。",
            "",
            "7.Ctrl + T更改主题，使页面赏心悦目（输入编号改变主题）",
            "",
        }));
    EXPECT_EQ(tmux.row(16).rfind("请按任意键继续", 0), 0u) << tmux.row(16);

    tmux.press("x");
    ASSERT_TRUE(tmux.wait_for_row(1, header_row));
    EXPECT_EQ(tmux.row(0), border);
    EXPECT_EQ(tmux.rows(1, 30), table_before);
    EXPECT_TRUE(cursor_is_at(tmux, 4, 20));

    // Arrows do nothing; F1 moves the cursor up as ";" does.
    tmux.press("Up");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(4, 20)));
    tmux.press("Left");
    tmux.press("F1");
    EXPECT_TRUE(cursor_is_at(tmux, 3, 20));
    tmux.press("\\;");  // ";" alone would end the tmux command
    EXPECT_TRUE(cursor_is_at(tmux, 2, 20));
    tmux.press(",");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(2, 20)));
    EXPECT_TRUE(cursor_is_at(tmux, 2, 19));
    ASSERT_TRUE(quit_with_esc(tmux));
}
