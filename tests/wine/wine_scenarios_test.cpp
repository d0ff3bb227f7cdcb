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
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "shared_scenarios.h"
#include "tmux_session.h"
#include "utf8_text.h"
#include "wine_run.h"

using namespace scenario;

namespace {

// cmd.exe running the test's run.bat, which starts tasknote.exe in the
// console as the user's shell leaves it.
const std::vector<std::string> run_bat = {"/usr/bin/env", "WINEPREFIX=" TASKNOTE_WINE_PREFIX,
    "WINEDEBUG=-all", "wine", "cmd", "/c", "run.bat"};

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

TEST(Wine, APromptScrolledManyTimesShowsTheScreenExactly)
{
    prompt_scrolled_many_times(wine_run, 30, true, 3600 + 5 * 120 + 37);
}

TEST(Wine, AltWithALetterActsAsItsSecondCode)
{
    alt_letters_act_as_their_second_code(wine_run);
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

// Two tasknote.exe in one folder save a large document close together: the
// folder's lock (LockFileEx) makes the second check the file only after the
// first has replaced it, and refuse.
TEST(Wine, TwoCloseSavesOfALargeDocumentRefuseTheSecond)
{
    tmux_session first;
    tmux_session second;
    first.write_file("doc", large_document(600000));
    first.write_file("list.txt", "1\r\ndoc\r\n");
    ASSERT_TRUE(start_exe_at_list(first));
    ASSERT_TRUE(start_at_list_under_shell(
        second, {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", first.directory(), TASKNOTE_BINARY}));
    for (tmux_session* tmux : {&first, &second}) {
        tmux->press("1");
        ASSERT_TRUE(tmux->wait_for_text_at(12, 91, list_label, 60000));
    }
    two_close_saves_refuse_the_second(first, second, first.directory(), 60000);
}

TEST(Wine, CtrlCDoesNothingAndEscThenWritesTheListAndEndsWithStatus0)
{
    // wine delivers Ctrl+C as the console's interrupt even with processed
    // input off, where Windows gives the program the key 3, which the
    // program makes of the interrupt too: it changes nothing on the list
    // screen and ends nothing.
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

namespace {

// A screen row as the console's cells hold it where a double-byte
// character takes one cell: its second column a zero-width space.
std::string as_console_cells(const std::string& row)
{
    std::string cells;
    for (std::size_t at = 0; at < row.size();) {
        char32_t character;
        std::size_t length = utf8_decode(row, at, character);
        cells += row.substr(at, length);
        if (character_columns(character) == 2)
            utf8_append(cells, 0x200B);
        at += length;
    }
    return cells;
}

// Row `row` of what console_report.exe wrote: its characters.
std::string reported_row(const std::string& report, int row)
{
    std::string mark = "\n" + std::to_string(row) + ": [";
    std::size_t begin = report.find(mark);
    if (begin == std::string::npos)
        return "no row " + std::to_string(row);
    begin += mark.size();
    std::size_t line_end = report.find('\n', begin);
    return report.substr(begin, report.rfind("] ", line_end) - begin);
}

}  // namespace

// After a theme change the console's buffer, read back cell by cell while
// tasknote.exe runs (console_report.exe in the same console, started when
// the test asks), is the screen grid, and the pane shows no text left from
// before: the status line's row is the border alone until the next key.
TEST(Wine, AfterAThemeChangeTheConsoleBufferIsTheGridCellForCell)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    tmux.write_file("work", "1\r\n0\r\n\xC2\xF2\r\nrow\r\nhere\r\n");  // mai, "buy"
    const std::string report = windows_path(TASKNOTE_CONSOLE_REPORT);
    tmux.write_file("report.bat",
        // Written whole under another name first: the test reads it once it is there.
        crlf_lines({"@echo off", ":wait", "if not exist go goto wait", report + " report.part",
            "ren report.part report.txt"}));
    tmux.write_file("run.bat",
        crlf_lines({"@echo off", "start /b cmd /c report.bat", windows_path(TASKNOTE_EXE)}));
    ASSERT_TRUE(start_at_list_under_shell(tmux, run_bat) && open_entry(tmux, "1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 70));
    tmux.press(",");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(3, 70)));
    for (const char* theme : {"1", "2"}) {
        tmux.press("C-t");
        ASSERT_TRUE(tmux.wait_for_row(1, first_theme));
        tmux.press(theme);
        ASSERT_TRUE(tmux.wait_for_row(1, header_row));
    }
    EXPECT_TRUE(tmux.wait_for_row(0, border));
    tmux.write_file("go", "");
    ASSERT_TRUE(tmux.wait_for_file("report.txt"));
    std::string cells = tmux.read_file("report.txt");
    const std::vector<std::string> rows
        = {border, header_row, border + "[H] -> get help", table_row("买", "row", "here")};
    for (int row = 0; row < static_cast<int>(rows.size()); row++)
        EXPECT_EQ(reported_row(cells, row), as_console_cells(rows[row])) << "row " << row;
    tmux.press(",");
    EXPECT_TRUE(tmux.wait_for_row(0, status_row(3, 69)));
    ASSERT_TRUE(quit_with_esc(tmux));
}

// The console's Ctrl+C event is the key 3, as Windows gives it with
// processed input off: in the editor it writes the status line, as every
// key does, and ends nothing.
TEST(Wine, CtrlCInTheEditorIsAKeyThatWritesTheStatusLine)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    tmux.write_file("work", "0");
    ASSERT_TRUE(start_exe_at_list(tmux) && open_entry(tmux, "1"));
    EXPECT_EQ(tmux.row(0), border);
    tmux.press("C-c");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(0, 0)));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 1, 0));
    tmux.press("C-c");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(1, 0)));
    ASSERT_TRUE(quit_with_esc(tmux));
}

TEST(Wine, TheAboutBoxIsDrawnWithoutADesktopAndNamesThePageBesideTheExeItOpens)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    ASSERT_TRUE(start_exe_at_list(tmux));
    tmux.press("C-j");  // Ctrl+Enter
    ASSERT_TRUE(tmux.wait_for_text("澜启活动作品"));
    // The box names the page beside the exe as the address that opens.
    std::string box = tmux.screen_text();
    std::size_t address_at = box.find("公告板:");
    ASSERT_NE(address_at, std::string::npos) << box;
    address_at += std::string("公告板:").size();
    std::string address = box.substr(address_at, box.find_first_of(" \n", address_at) - address_at);
    const std::string exe = TASKNOTE_EXE;
    const std::string page = exe.substr(0, exe.rfind('/') + 1) + "notice-board.html";
    EXPECT_EQ(address, "file:///Z:" + page);
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("澜启活动作品"));
    EXPECT_EQ(tmux.row(0), entry_with_label("1    | work", new_label));
    // wine's launcher gives the browser the Z: drive's file by its own path.
    ASSERT_TRUE(tmux.wait_for_file("opened"));
    EXPECT_TRUE(file_holds(tmux, "opened", "file://" + page));
    ASSERT_TRUE(quit_with_esc(tmux));
}

// Keys in one write are all read before the next paint, as on the terminal:
// a burst that leaves the screen as it was sends nothing, and a burst of
// moves paints once. wine's console writes each change to the terminal
// where it happens, so a paint of the editor shows in what reaches tmux as
// one write to the status line, the only text of the first row (ESC [ 1 ;).
TEST(Wine, KeysInOneWriteArePaintedOnce)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    tmux.write_file("work", "0");
    ASSERT_TRUE(start_exe_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));  // table row 1, the status line showing 2,0
    struct burst {
        const char* name;
        std::string keys;
        int last_row;  // where the cursor was before the last key
        int row;       // and ends
    };
    // Three rows up and back down, 100 keys that end as they began, then one
    // move down; then 100 moves between the table's last row (22) and its
    // first (3).
    std::string unchanged;
    for (int i = 0; i < 16; i++)
        unchanged += ";;;...";
    unchanged += ";;..";
    std::string moves = std::string(18, '.') + std::string(19, ';') + std::string(19, '.')
        + std::string(19, ';') + std::string(19, '.') + std::string(6, ';');
    const burst bursts[] = {
        {"a burst that changes nothing, then a move", unchanged + ".", 3, 4},
        {"100 moves", moves, 17, 16},
    };
    for (const burst& each : bursts) {
        SCOPED_TRACE(each.name);
        std::string recording = std::string("burst-") + std::to_string(&each - bursts);
        tmux.record_output(recording);
        tmux.send_bytes(each.keys);
        ASSERT_TRUE(cursor_is_at(tmux, each.row, 0));
        ASSERT_TRUE(tmux.wait_for_row(0, status_row(each.last_row, 0)));
        // wine's console hides the cursor while it draws a change and
        // shows it again once the change is on the terminal.
        ASSERT_TRUE(tmux.wait_until(
            [&] {
                std::string sent = tmux.read_file(recording);
                std::size_t status = sent.find("\x1b[1;");
                return status != std::string::npos
                    && sent.find("\x1b[?25h", status) != std::string::npos;
            },
            "the paint reaching the recording"));
        tmux.stop_recording();
        std::string sent = tmux.read_file(recording);
        std::size_t status_writes = 0;
        for (std::size_t at = sent.find("\x1b[1;"); at != std::string::npos;
             at = sent.find("\x1b[1;", at + 1))
            status_writes++;
        EXPECT_EQ(status_writes, 1u) << sent;
    }
    ASSERT_TRUE(quit_with_esc(tmux));
}

// The user's console, as cmd.exe leaves it for tasknote.exe (text in its
// colours, another code page), is the same after the end, whichever way
// tasknote.exe ends: console_report.exe notes its state before and after.
TEST(Wine, TheUsersConsoleIsGivenBackAsItWasWhicheverWayTheProgramEnds)
{
    struct way_out {
        const char* name;
        bool list_read_only;  // Esc cannot write the list: its box, then Enter
        int status;
    };
    const way_out ways[] = {
        {"Esc", false, 0},
        {"Esc with a list it cannot write, and its box", true, 1},
    };
    const std::string report = windows_path(TASKNOTE_CONSOLE_REPORT);
    for (const way_out& way : ways) {
        SCOPED_TRACE(way.name);
        tmux_session tmux;
        tmux.write_file("list.txt", "1\nwork\n");  // Esc writes it with CR LF
        if (way.list_read_only) {
            ASSERT_EQ(chmod(tmux.path("list.txt").c_str(), 0444), 0);
        }
        // Standard error to a file: what tasknote.exe says there at the end
        // is no change of its own to the console.
        tmux.write_file("run.bat",
            crlf_lines({"@echo off", "color 1e", "chcp 850 > nul", "echo before text",
                report + " before.txt", windows_path(TASKNOTE_EXE) + " 2> errors.txt",
                "echo status %errorlevel% > status.txt", report + " after.txt", "pause"}));
        ASSERT_TRUE(start_at_list_under_shell(tmux, run_bat));
        tmux.press("Escape");
        if (way.list_read_only) {
            ASSERT_TRUE(tmux.wait_for_text("保存失败"));
            tmux.press("Enter");
        }
        // wine's console shows the user's buffer again, which cmd.exe's
        // pause then writes to (wine's console leaves the terminal as it
        // found it when cmd.exe ends).
        ASSERT_TRUE(tmux.wait_for_file("after.txt"));
        EXPECT_TRUE(tmux.wait_for_row(0, "before text"));
        EXPECT_NE(tmux.colours(0, 0), cell_colours{});
        tmux.press("Enter");
        EXPECT_EQ(tmux.recorded_exit_status(), 0);
        EXPECT_EQ(tmux.read_file("status.txt"), "status " + std::to_string(way.status) + " \r\n");
        std::string before = tmux.read_file("before.txt");
        EXPECT_NE(before.find("code pages: input 850, output 850\n"), std::string::npos) << before;
        EXPECT_NE(before.find("\n0: [before text] 1e x 120\n"), std::string::npos) << before;
        EXPECT_EQ(tmux.read_file("after.txt"), before);
    }
}

// Why list.txt was not written at Esc reaches the user's console in its own
// code page, after the program has given it back: Chinese under 936, each
// character "?" under 850, which lacks them.
TEST(Wine, WhyTheListWasNotWrittenIsInTheUsersCodePage)
{
    const std::string said
        = "tasknote: list.txt was not saved: 没有写入权限：文件是只读的（所有人都没有写权限）";
    std::string lacking;
    for (unsigned char byte : said) {
        if (byte < 0x80)
            lacking += static_cast<char>(byte);
        else if (byte >= 0xC0)
            lacking += '?';  // the first byte of a character
    }
    struct code_page {
        const char* number;
        std::string row;
    };
    for (const code_page& page : {code_page{"936", said}, code_page{"850", lacking}}) {
        SCOPED_TRACE(page.number);
        tmux_session tmux;
        tmux.write_file("list.txt", "1\nwork\n");  // Esc writes it with CR LF
        ASSERT_EQ(chmod(tmux.path("list.txt").c_str(), 0444), 0);
        tmux.write_file("run.bat",
            crlf_lines({"@echo off", std::string("chcp ") + page.number + " > nul",
                windows_path(TASKNOTE_EXE), "echo status %errorlevel%", "pause"}));
        ASSERT_TRUE(start_at_list_under_shell(tmux, run_bat));
        tmux.press("Escape");
        ASSERT_TRUE(tmux.wait_for_text("保存失败"));
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_text("status 1"));
        std::vector<std::string> rows = tmux.screen();
        EXPECT_NE(std::find(rows.begin(), rows.end(), page.row), rows.end()) << tmux.screen_text();
        tmux.press("Enter");
        EXPECT_EQ(tmux.recorded_exit_status(), 1);  // cmd.exe keeps tasknote.exe's errorlevel
    }
}
