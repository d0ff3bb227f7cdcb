// Whole screens against pictures of them: the list, the editor and the
// help page as a user first sees them, every row at once, so that anything
// drawn in the wrong place (or left over from the screen before) shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "screen_picture.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

// The picture starts with a line break so that its first row can stand at the left edge;
// picture_rows drops that break. The 30 lines after it are the whole screen, the empty ones
// included, so text drawn on a row that should be blank fails the test too. Entries are numbered
// from 1 but rows from 0: entry 2 is on row 1.
const std::string two_documents = R"(
1    | work                                                           [Ctrl + N] -> New
2    | 家务
                                                                      [Ctrl + D] -> delete

                                                                      [Ctrl + Enter] -> about

                                                                      [Esc] -> Bye























)";

// Columns count, not characters: a Chinese character takes two, so 名称 and 12 spaces are as wide as
// the 16 spaces in the cells below. The table is 91 columns wide and the key labels follow it
// directly. No document name or number is on this screen, so one picture serves both documents.
// Nothing stands after the dashes of row 0, where the cursor position would show.
const std::string empty_editor = R"(
-------------------------------------------------------------------------------------------
|名称            |说明                                              |备注                 |
-------------------------------------------------------------------------------------------[H] -> get help
|                |                                                  |                     |
|                |                                                  |                     |[Ctrl + T] -> choose theme
|                |                                                  |                     |
|                |                                                  |                     |[Ctrl + N] -> change it
|                |                                                  |                     |
|                |                                                  |                     |[Ctrl + D] -> delete it
|                |                                                  |                     |
|                |                                                  |                     |[Ctrl + S] -> save it
|                |                                                  |                     |
|                |                                                  |                     |[Ctrl + l] -> list
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
|                |                                                  |                     |
-------------------------------------------------------------------------------------------






)";

// The blank rows at the end matter: the editor's lower border, on row 23, has to be gone while
// this page is up.
const std::string help_page = R"(
1.进入界面首先调成输入法英文，然后可以使用:(上) <(左) >(下) ?(右)，调整光标位置;

2.移动到需要改变信息的单元格，Ctrl + N改变他的信息

P.S.（不能为空（名称部分绝对不能为空，否则不会保存那一条），如果你想表示空那就填个“ 空” ）;

3.Ctrl+D删除这行任务;

4.Esc键退出，注意，保存需要用Ctrl + S！

5.Ctrl + l返回文档列表，在列表里输入编号打开文档，记得保存！

6.在文档列表里Ctrl + N新建文档，Ctrl + D，输入文档编号删除文档。列表也需要保存，Esc键退出保存。

7.Ctrl + T更改主题，使页面赏心悦目（输入编号改变主题）

请按任意键继续. . .













)";

// Starts tasknote in an empty directory and makes the documents "work" and
// "家务" from the list screen.
bool list_of_two_new_documents(tmux_session& tmux)
{
    // Each step waits for its result on the screen before the next keys are sent. On false the
    // calling test stops at its ASSERT_TRUE.
    if (!start_at_list(tmux))
        return false;
    new_document(tmux, "work");
    // The whole row is compared, and row 0 also carries the label for new documents, so the
    // expected text needs both. Row 1 has no label and is given bare below.
    if (!tmux.wait_for_row(0, entry_with_label("1    | work", new_label)))
        return false;
    new_document(tmux, "家务");
    return tmux.wait_for_row(1, "2    | 家务");
}

}  // namespace

TEST(WholeScreens, TheListShowsTwoNewDocumentsBesideItsLabels)
{
    tmux_session tmux;
    ASSERT_TRUE(list_of_two_new_documents(tmux));
    // EXPECT and not ASSERT, so that tasknote is still told to quit after a mismatch.
    EXPECT_TRUE(wait_for_screen(tmux, two_documents));
    EXPECT_TRUE(quit_with_esc(tmux));
}

TEST(WholeScreens, ANewDocumentOpensOnAnEmptyTable)
{
    tmux_session tmux;
    ASSERT_TRUE(list_of_two_new_documents(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    EXPECT_TRUE(wait_for_screen(tmux, empty_editor));
    // A picture holds text only, so the cursor is checked on its own.
    EXPECT_TRUE(cursor_is_at(tmux, 0, 0));
    EXPECT_TRUE(quit_with_esc(tmux));
}

TEST(WholeScreens, TheHelpPageReplacesTheWholeEditorAndAKeyBringsItBack)
{
    tmux_session tmux;
    ASSERT_TRUE(list_of_two_new_documents(tmux));
    // The second document this time; being new, it shows the same empty table as the first.
    ASSERT_TRUE(open_entry(tmux, "2"));
    tmux.press("h");
    EXPECT_TRUE(wait_for_screen(tmux, help_page));
    // This key may only close the help page: the editor has to look exactly as it did when just
    // opened.
    tmux.press("x");
    EXPECT_TRUE(wait_for_screen(tmux, empty_editor));
    EXPECT_TRUE(quit_with_esc(tmux));
}

// The comparison itself: blanks at the end of a row do not count, and a
// difference names just the rows that differ.
TEST(ScreenPicture, OnlyRowsThatDifferBeyondTrailingBlanksAreShown)
{
    // The line break at the start and the one at the end add no row, while the empty line in the
    // middle stays one.
    std::vector<std::string> picture = picture_rows("\nfirst  \n\nthird\n");
    EXPECT_EQ(picture, (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(screen_difference(picture, {"first", "", "third"}), "");
    // Rows are counted from 0, so the third is "row 2"; the two equal rows before it go
    // unmentioned.
    EXPECT_EQ(screen_difference(picture, {"first", "", "thirst"}),
        "row 2:\n  picture: |third|\n  screen:  |thirst|\n");
    EXPECT_EQ(screen_difference(picture, {"first", ""}),
        "row 2:\n  picture: |third|\n  screen:  |(no row)|\n");
}
