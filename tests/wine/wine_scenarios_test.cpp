// tasknote.exe under wine in tmux at 120 x 30: the same screens, keys and
// files as on terminals, through the Win32 console backend and the Windows
// file layer.
//
// Where wine differs from Windows the tests work around it: tmux's Home and
// End reach wine as nothing, an Esc sent with the next key becomes Alt+key
// (Esc is always sent alone), the curly quotes take two columns of the
// console but one of tmux's, and there is no X display, so the about box is
// the one the console draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "shared_scenarios.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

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

const program_run wine_run{start_exe_at_list, /* quotes_take_two_columns */ true};

}  // namespace

// --- the scenarios the terminal runs too -------------------------------------

TEST(Wine, TheRoadOfOneChangeGivesTheFilesByteForByte)
{
    road_of_one_change(wine_run);
}

TEST(Wine, TheListScreenMakesOpensRemovesAndBringsBackDocuments)
{
    list_makes_opens_removes_and_brings_back(wine_run);
}

TEST(Wine, AThemeColoursTheWholeConsoleIsKeptByASaveAndLostByEsc)
{
    theme_kept_by_a_save_and_lost_by_esc(wine_run);
}

TEST(Wine, TheHelpPageAndBackThenArrowsDoNothingAndF1IsUp)
{
    help_page_and_the_cursor_keys(wine_run);
}

// --- wine's own --------------------------------------------------------------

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
    ASSERT_TRUE(change_cell(tmux, cell_prompt(1), "扫地", 3, table_row("扫地", "", "")));
    tmux.press("C-s");
    EXPECT_TRUE(file_holds(tmux, "家务",
        "1\r\n0\r\n\xC9\xA8\xB5\xD8\r\n\xBF\xD5\r\n\xBF\xD5\r\n"));  // 扫地 空 空
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Wine, CtrlCDoesNothingAndEscThenWritesTheListAndEndsWithStatus0)
{
    // wine delivers Ctrl+C as the console's interrupt even with processed
    // input off, where Windows gives the program the key 3: either way it
    // changes nothing on the screen and ends nothing.
    tmux_session tmux;
    ASSERT_TRUE(start_exe_at_list(tmux));
    new_document(tmux, "kept");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | kept", new_label)));
    std::vector<std::string> before = tmux.screen();
    tmux.press("C-c");
    // The next document shows once the interrupt has long arrived; the
    // screen is the one before apart from its row.
    new_document(tmux, "later");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | later"));
    std::vector<std::string> after = tmux.screen();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t row = 0; row < before.size(); row++) {
        if (row != 1) {
            EXPECT_EQ(after[row], before[row]) << "row " << row;
        }
    }
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), "2\r\nkept\r\nlater\r\n");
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
