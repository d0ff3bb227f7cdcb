// tasknote.exe under wine in tmux at 120 x 30: the same screens, keys and
// files as on terminals, through the Win32 console backend and the Windows
// file layer.
//
// Where wine differs from Windows the tests work around it: tmux's Home and
// End reach wine as nothing, an Esc sent with the next key becomes Alt+key
// (Esc is always sent alone), and there is no X display, so the about box
// is the one the console draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

// wine's console maps the Windows colour digits to the terminal's 16 colours.
const cell_colours github{0, 15};     // "color f0": black on bright white
const cell_colours butterfly{9, 15};  // "color fc": light red on bright white

// Starts tasknote.exe under a shell that notes its exit status (for
// quit_with_esc) and waits through wine's start and the splash for the list.
// The shell outlives a Ctrl+C that the terminal sends it too: a trap of its
// own, which unlike an ignored signal its child does not inherit.
bool start_exe_at_list(tmux_session& tmux)
{
    tmux.write_executable(".run.sh",
        "#!/bin/sh\ntrap : INT\n\"$@\"\necho $? > .status.tmp\nmv .status.tmp .status\n");
    return tmux.start({"/bin/sh", tmux.path(".run.sh"), TASKNOTE_BINARY})
        && tmux.wait_for_text(bye_label, 30000);
}

}  // namespace

TEST(Wine, TheRoadOfOneChangeGivesTheFilesByteForByte)
{
    tmux_session tmux;
    ASSERT_TRUE(start_exe_at_list(tmux));
    EXPECT_EQ(tmux.rows(0, 7),
        (std::vector<std::string>{std::string(70, ' ') + new_label, "",
            std::string(70, ' ') + delete_label, "", std::string(70, ' ') + about_label, "",
            std::string(70, ' ') + bye_label}));

    new_document(tmux, "work");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | work", new_label)));
    EXPECT_TRUE(file_holds(tmux, "work", "0"));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "1\r\nwork\r\n"));

    ASSERT_TRUE(open_entry(tmux, "1"));
    EXPECT_EQ(tmux.rows(0, 4),
        (std::vector<std::string>{border, header_row, border + "[H] -> get help", empty_row}));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, "任务名称 1:"));
    tmux.type("买牛奶");
    ASSERT_TRUE(tmux.wait_for_row(0, "任务名称 1: 买牛奶"));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("买牛奶", "", "")));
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

    EXPECT_EQ(tmux.read_file("work"), "0");
    tmux.press("C-s");
    EXPECT_TRUE(file_holds(tmux, "work",
        "1\r\n0\r\n"
        "\xC2\xF2\xC5\xA3\xC4\xCC\r\n"  // 买牛奶
        "two-litres\r\n"
        "\xC3\xF7\xCC\xEC\r\n"));  // 明天
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(3, 69)));

    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nwork\r\n");
}

TEST(Wine, TheListScreenMakesOpensAndRemovesDocuments)
{
    tmux_session tmux;
    ASSERT_TRUE(start_exe_at_list(tmux));
    new_document(tmux, "a");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | a", new_label)));
    new_document(tmux, "b");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | b"));
    new_document(tmux, "c");
    ASSERT_TRUE(tmux.wait_for_row(2, entry_with_label("3    | c", delete_label)));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "3\r\na\r\nb\r\nc\r\n"));

    ASSERT_TRUE(open_entry(tmux, "2"));
    tmux.press("C-l");
    ASSERT_TRUE(tmux.wait_for_row(6, std::string(70, ' ') + bye_label));
    tmux.press("C-d");
    ASSERT_TRUE(tmux.wait_until_gone(bye_label));
    tmux.type("2");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | c"));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "2\r\na\r\nc\r\n"));
    EXPECT_EQ(tmux.read_file("b"), "0");  // the file itself stays
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Wine, AThemeColoursTheWholeConsoleAndIsSaved)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    tmux.write_file("work", "0");
    ASSERT_TRUE(start_exe_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    tmux.press("C-t");
    ASSERT_TRUE(tmux.wait_for_row(0, "theme-更改主题："));
    tmux.press("3");
    EXPECT_TRUE(tmux.wait_until([&] { return tmux.colours(1, 1) == butterfly; }, "theme 3"))
        << tmux.colours(1, 1);
    EXPECT_EQ(tmux.colours(28, 100), butterfly);  // the whole window
    tmux.press("C-t");
    ASSERT_TRUE(tmux.wait_for_row(0, "theme-更改主题："));
    tmux.press("1");
    EXPECT_TRUE(tmux.wait_until([&] { return tmux.colours(1, 1) == github; }, "theme 1"))
        << tmux.colours(1, 1);
    tmux.press("C-s");
    EXPECT_TRUE(file_holds(tmux, "work", "0\r\n1\r\n"));
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Wine, TheHelpPageAndBack)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    tmux.write_file("work", "0");
    ASSERT_TRUE(start_exe_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    tmux.press("h");
    ASSERT_TRUE(tmux.wait_for_text("P.S."));
    EXPECT_NE(tmux.screen_text().find("名称部分绝对不能为空"), std::string::npos)
        << tmux.screen_text();
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(1, header_row));
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Wine, F1MovesUpAsSemicolonAndAnArrowKeyDoesNothing)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    tmux.write_file("work", "0");
    ASSERT_TRUE(start_exe_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 4, 0));
    // F1 is 0 then 59, and 59 is ";": up.
    tmux.press("F1");
    ASSERT_TRUE(cursor_is_at(tmux, 3, 0));
    // Down is 224 then 80: neither code moves the cursor; the status line
    // shows the position before the key.
    tmux.press("Down");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(3, 0)));
    tmux.press("/");
    ASSERT_TRUE(cursor_is_at(tmux, 3, 1));
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Wine, AChineseDocumentNameAndCell)
{
    tmux_session tmux;
    ASSERT_TRUE(start_exe_at_list(tmux));
    new_document(tmux, "家务");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | 家务", new_label)));
    // The file's name on disk is the same characters (UTF-8 on this file
    // system, UTF-16 to Windows); list.txt holds the name in GBK.
    EXPECT_TRUE(file_holds(tmux, "家务", "0"));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "1\r\n\xBC\xD2\xCE\xF1\r\n"));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, "任务名称 1:"));
    tmux.type("扫地");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("扫地", "", "")));
    tmux.press("C-s");
    EXPECT_TRUE(file_holds(tmux, "家务",
        "1\r\n0\r\n\xC9\xA8\xB5\xD8\r\n\xBF\xD5\r\n\xBF\xD5\r\n"));  // 扫地 空 空
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Wine, EscEndsWithStatus0AndCtrlCAsAnInterrupt)
{
    {
        tmux_session tmux;
        ASSERT_TRUE(start_exe_at_list(tmux));
        ASSERT_TRUE(quit_with_esc(tmux));
    }
    // wine delivers Ctrl+C as the console's interrupt even with processed
    // input off (Windows gives the program key 3 then): it ends the program
    // through its control handler, with STATUS_CONTROL_C_EXIT, nothing saved.
    tmux_session tmux;
    ASSERT_TRUE(start_exe_at_list(tmux));
    new_document(tmux, "kept");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | kept", new_label)));
    tmux.press("C-c");
    int status = tmux.recorded_exit_status();
    EXPECT_EQ(status, 0xC000013A & 0xFF);
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nkept\r\n");
}

TEST(Wine, TheAboutBoxIsDrawnWithoutADesktopAndOpensThePageBesideTheExe)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    ASSERT_TRUE(start_exe_at_list(tmux));
    tmux.press("C-j");  // Ctrl+Enter
    ASSERT_TRUE(tmux.wait_for_text("澜启活动作品"));
    EXPECT_NE(tmux.screen_text().find("公告板:notice-board.html"), std::string::npos)
        << tmux.screen_text();
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("澜启活动作品"));
    EXPECT_EQ(tmux.row(0), entry_with_label("1    | work", new_label));
    ASSERT_TRUE(tmux.wait_for_file("opened"));
    std::string opened = tmux.read_file("opened");
    EXPECT_NE(opened.find("notice-board.html"), std::string::npos) << opened;
    ASSERT_TRUE(quit_with_esc(tmux));
}
