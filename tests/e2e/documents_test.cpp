// Scenarios on the document list: creating, opening, removing and bringing
// back documents, the names that are refused, a removal without a number,
// going to another document and back with Ctrl+L, and the about box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "terminal_run.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

// list.txt of the documents d1 to d<count>.
std::string numbered_list(int count)
{
    std::string list = std::to_string(count) + "\r\n";
    for (int i = 1; i <= count; i++)
        list += "d" + std::to_string(i) + "\r\n";
    return list;
}

}  // namespace

TEST(Documents, CreateOpenRemoveAndBringBack)
{
    list_makes_opens_removes_and_brings_back(terminal_run);
}

TEST(Documents, RefusedNamesAndARemovalWithoutANumber)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nfirst\r\n");
    tmux.write_file("notes", "shopping list, not a document");
    tmux.write_file("counter", "42\n");
    ASSERT_TRUE(start_at_list(tmux));

    struct {
        const char* typed;
        const char* notice;
    } const refusals[] = {
        {"list.txt", "未添加：list.txt 是文档列表文件"},
        {"LIST.TXT", "未添加：list.txt 是文档列表文件"},
        {"../outside", "未添加：这个名字不能用作文件名"},
        {".Tasknote-Saving-notes", "未添加：这个名字不能用作文件名"},
        {"notes", "未添加：同名文件不是文档，或无法创建"},
        {"counter", "未添加：同名文件不是文档，或无法创建"},
        {"first", "未添加：列表里已有这个名字"},
    };
    for (const auto& refusal : refusals) {
        new_document(tmux, refusal.typed);
        // The notice takes the row where the name was typed; the list is as it was.
        ASSERT_TRUE(tmux.wait_for_row(1, refusal.notice)) << refusal.typed;
        EXPECT_EQ(tmux.row(0), entry_with_label("1    | first", new_label)) << refusal.typed;
        EXPECT_EQ(tmux.row(2), std::string(70, ' ') + delete_label) << refusal.typed;
    }
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nfirst\r\n");
    EXPECT_EQ(tmux.read_file("notes"), "shopping list, not a document");
    EXPECT_EQ(tmux.read_file("counter"), "42\n");
    EXPECT_FALSE(tmux.file_exists("../outside"));

    // A removal answered with words: nothing is removed, only the echo shows.
    tmux.press("C-d");
    ASSERT_TRUE(tmux.wait_until_gone(bye_label));
    tmux.type("abc def");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(0, "abc def"));
    EXPECT_EQ(tmux.rows(1, 30), std::vector<std::string>(29, ""));
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nfirst\r\n");

    // The next prompts read normally: a new name, then a real removal.
    new_document(tmux, "ok");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | ok"));
    EXPECT_TRUE(file_holds(tmux, "ok", "0"));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "2\r\nfirst\r\nok\r\n"));
    tmux.press("C-d");
    tmux.type("1");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | ok", new_label)));
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nok\r\n");

    // Esc on the list writes the list and ends the program.
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nok\r\n");
}

TEST(Documents, CtrlLToAnotherDocumentAndBackKeepsUnsavedChangesAside)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "2\r\nhome\r\nshop\r\n");
    const std::string home = "1\r\n0\r\nold\r\nx\r\ny\r\n";
    tmux.write_file("home", home);
    tmux.write_file("shop", "2\r\n0\r\nmilk\r\nbread\r\neggs\r\ntea\r\ngreen\r\nloose\r\n");
    ASSERT_TRUE(start_at_list(tmux));

    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("old", "x", "y")));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 1));
    tmux.press("C-n");
    tmux.type("new");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("new", "x", "y")));

    // Ctrl+L shows the list without saving; the change is kept aside as an
    // unsaved version. The other document opens with the cursor where it was.
    tmux.press("C-l");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | shop"));
    EXPECT_EQ(tmux.read_file("home"), home);
    EXPECT_EQ(tmux.read_file(history_folder_name + "/home/unsaved-1-untold"),
        "1\r\n0\r\nnew\r\nx\r\ny\r\n");
    ASSERT_TRUE(open_entry(tmux, "2"));
    EXPECT_EQ(tmux.rows(3, 6),
        (std::vector<std::string>{table_row("milk", "bread", "eggs"),
            table_row("tea", "green", "loose") + "[Ctrl + T] -> choose theme", empty_row}));
    EXPECT_TRUE(cursor_is_at(tmux, 3, 1));
    tmux.press(",");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(3, 1)));

    // Back to the first document: it is read from its file again, and a box
    // says where its unsaved change is.
    tmux.press("C-l");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | shop"));
    tmux.press("1");
    ASSERT_TRUE(dismiss_kept_edits_box(tmux, "home", 1));
    ASSERT_TRUE(tmux.wait_for_text_at(12, 91, list_label));
    EXPECT_EQ(tmux.rows(3, 5),
        (std::vector<std::string>{
            table_row("old", "x", "y"), empty_row + "[Ctrl + T] -> choose theme"}));

    // A change left with Esc is kept aside as well; the document stays.
    ASSERT_TRUE(move_cursor(tmux, 3, 0, 3, 18));
    tmux.press("C-n");
    tmux.type("lost");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("old", "lost", "y")));
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("home"), home);
    EXPECT_EQ(tmux.read_file(history_folder_name + "/home/unsaved-2-untold"),
        "1\r\n0\r\nold\r\nlost\r\ny\r\n");
    EXPECT_EQ(tmux.read_file("list.txt"), "2\r\nhome\r\nshop\r\n");
}

TEST(Documents, AboutBoxShowsTheNoticeBoardAndOpensIt)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    // A stand-in for the desktop's opener records the address it is given.
    tmux.write_executable(
        "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + tmux.path("opened") + "'\n");
    const char* path = std::getenv("PATH");
    ASSERT_TRUE(start_at_list(
        tmux, {"DISPLAY=:99", "PATH=" + tmux.directory() + ":" + (path ? path : "")}));

    tmux.press("C-j");  // Ctrl+Enter
    ASSERT_TRUE(tmux.wait_for_text("澜启活动作品"));
    std::string box = tmux.screen_text();
    for (const char* text : {"关于", "版本号1.00", "参与人员：tasknote 开发组", "公告板:"})
        EXPECT_NE(box.find(text), std::string::npos) << text << " in\n" << box;
    // The address follows "公告板:" on its line.
    std::size_t address_at = box.find("公告板:");
    ASSERT_NE(address_at, std::string::npos);
    address_at += std::string("公告板:").size();
    std::string address = box.substr(address_at, box.find_first_of(" \n", address_at) - address_at);
    EXPECT_NE(address.find("notice-board.html"), std::string::npos) << address;
    EXPECT_FALSE(tmux.file_exists("opened"));  // only after the box is closed

    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("澜启活动作品"));
    EXPECT_EQ(tmux.row(0), entry_with_label("1    | work", new_label));
    EXPECT_TRUE(tmux.wait_for_file("opened"));
    EXPECT_TRUE(file_holds(tmux, "opened", address));
    // The list screen still takes its keys.
    ASSERT_TRUE(open_entry(tmux, "1"));
}

// Rows 0 to 28 hold a list of up to 29 entries whole; only a longer one, or
// one of 29 with a new name being typed after it, sums up its end.
TEST(Documents, TwentyNineEntriesFitTheScreen)
{
    struct {
        int count;
        int row;
        const char* shown;
    } const cases[] = {
        {28, 27, "28    | d28"},
        {29, 28, "29    | d29"},
        {30, 27, "…  还有 3 个文档"},
    };
    for (const auto& each : cases) {
        tmux_session tmux;
        std::string list = numbered_list(each.count);
        tmux.write_file("list.txt", list);
        ASSERT_TRUE(start_at_list(tmux));
        ASSERT_TRUE(tmux.wait_for_row(each.row, each.shown)) << each.count;
        EXPECT_EQ(tmux.row(26), "27    | d27") << each.count;
        EXPECT_EQ(tmux.row(29), "") << each.count;
        if (each.count != 29)
            continue;

        // The 30th name is typed on row 28 below the line that sums up
        // entries 28 and 29; a refused one leaves its notice there.
        new_document(tmux, "list.txt");
        ASSERT_TRUE(tmux.wait_for_row(28, "未添加：list.txt 是文档列表文件"));
        EXPECT_EQ(tmux.row(27), "…  还有 2 个文档");
        tmux.press("C-n");
        ASSERT_TRUE(tmux.wait_for_row(28, "30    |"));
        EXPECT_EQ(tmux.row(27), "…  还有 2 个文档");
        tmux.type("d30");
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_row(27, "…  还有 3 个文档"));
        EXPECT_EQ(tmux.rows(28, 30), (std::vector<std::string>{"", ""}));
        EXPECT_EQ(tmux.read_file("list.txt"), list.replace(0, 2, "30") + "d30\r\n");
    }
}

// The entries past the 99 the tables hold count too: in the line of how many
// more and in the refusal of a new name.
TEST(Documents, AListPast99CountsAllItsEntries)
{
    struct {
        int count;
        const char* more;
        const char* full;
    } const cases[] = {
        {150, "…  还有 123 个文档", "未添加：列表里已有 150 个文档"},
        {100000, "…  还有 99973 个文档", "未添加：列表里已有 100000 个文档"},
    };
    for (const auto& each : cases) {
        tmux_session tmux;
        std::string list = numbered_list(each.count);
        tmux.write_file("list.txt", list);
        ASSERT_TRUE(start_at_list(tmux));
        ASSERT_TRUE(tmux.wait_for_row(27, each.more)) << each.count;
        new_document(tmux, "one-more");
        ASSERT_TRUE(tmux.wait_for_row(28, each.full)) << each.count;
        EXPECT_EQ(tmux.row(27), each.more);
        EXPECT_EQ(tmux.read_file("list.txt"), list);
        EXPECT_FALSE(tmux.file_exists("one-more"));
    }
}

TEST(Documents, LongListKeepsEntries1To9TheLabelsAndTheTypedLine)
{
    tmux_session tmux;
    std::string list = numbered_list(40);
    tmux.write_file("list.txt", list);
    tmux.write_file("d9", "1\r\n0\r\nninth\r\nof\r\nforty\r\n");
    ASSERT_TRUE(start_at_list(tmux));

    // Entries 1 to 27, then how many more; rows 28 and 29 stay free.
    // The ellipsis is one column wide in the terminal, its GBK cell two: a
    // blank fills the second.
    ASSERT_TRUE(tmux.wait_for_row(27, "…  还有 13 个文档"));
    EXPECT_EQ(tmux.row(0), entry_with_label("1    | d1", new_label));
    EXPECT_EQ(tmux.row(6), entry_with_label("7    | d7", bye_label));
    EXPECT_EQ(tmux.row(26), "27    | d27");
    EXPECT_EQ(tmux.rows(28, 30), (std::vector<std::string>{"", ""}));

    // A new name is typed on row 28 and nothing scrolls away.
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(28, "41    |"));
    tmux.type("d41");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(27, "…  还有 14 个文档"));
    EXPECT_EQ(tmux.row(0), entry_with_label("1    | d1", new_label));
    EXPECT_EQ(tmux.row(28), "");
    EXPECT_TRUE(file_holds(tmux, "d41", "0"));
    EXPECT_EQ(tmux.read_file("list.txt").substr(0, 4), "41\r\n");

    ASSERT_TRUE(open_entry(tmux, "9"));
    EXPECT_EQ(tmux.row(3), table_row("ninth", "of", "forty"));
}
