// The command line's options of tasknote.exe under wine: the scenarios the
// terminal build runs too (standard output redirected, so UTF-8), then the
// console's own: text in its code page, and a console the options leave
// as they found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit_scenarios.h"
#include "option_runs.h"
#include "option_scenarios.h"
#include "scratch_folder.h"
#include "tmux_session.h"
#include "wine_run.h"

namespace {

const options::program tasknote_exe = {TASKNOTE_BINARY};

TEST(WineOptions, PrintInEveryFormat)
{
    options::print_in_every_format(tasknote_exe);
}

TEST(WineOptions, PrintEveryRowAndStopWhereHeld)
{
    options::print_every_row_and_stop_where_held(tasknote_exe);
}

TEST(WineOptions, ListEveryEntry)
{
    options::list_every_entry(tasknote_exe);
}

TEST(WineOptions, CheckNamesEachHeldFileAndItsLine)
{
    options::check_names_each_held_file_and_its_line(tasknote_exe);
}

TEST(WineOptions, InAnyOrderAndUsageErrors)
{
    options::options_in_any_order_and_usage_errors(tasknote_exe);
}

TEST(WineOptions, SayWhatTheyMeet)
{
    options::options_say_what_they_meet(tasknote_exe);
}

// tasknote.exe's own help: the console, code pages and README.txt, not the
// terminal's locales, iconv or man page.
TEST(WineOptions, HelpIsTheWindowsBuildsOwn)
{
    scratch_folder notebook;
    option_run help = run_with_options(tasknote_exe, {"--help"}, notebook.directory());
    EXPECT_EQ(help.status, 0);
    for (const char* windows_text :
        {"tasknote.exe --print DOC", "code page", "README.txt", "cd /d", "Ctrl+J", "chcp"})
        EXPECT_NE(help.out.find(windows_text), std::string::npos) << windows_text;
    for (const char* terminal_text : {"tasknote(1)", "locale", "iconv"})
        EXPECT_EQ(help.out.find(terminal_text), std::string::npos) << terminal_text;
}

// The report's lines before the cursor and the rows: code pages, modes,
// colours and the buffer's size (the window scrolls with what is printed).
std::string console_settings(const std::string& report)
{
    std::size_t end = report.find(", window");
    return report.substr(0, end == std::string::npos ? 0 : end);
}

// On the console the text is in its code page: Chinese under 936, "?" and
// one warning under 850, which lacks it. Code pages, modes, colours and
// size stay as they were, and no screen of the program's own starts. The
// batch ends in a pause: once wine's console ends, the pane shows again what
// it showed before wine started, and the text would be gone.
TEST(WineOptions, OnTheConsoleTextIsInItsCodePageAndTheConsoleStaysAsItWas)
{
    tmux_session tmux;
    tmux.write_file("work", crlf_lines({"1", "0", to_gbk("扫地"), to_gbk("客厅"), "b"}));
    const std::string report = windows_path(TASKNOTE_CONSOLE_REPORT);
    const std::string exe = windows_path(TASKNOTE_EXE);
    tmux.write_file("run.bat",
        crlf_lines({"@echo off", "color 1e", "chcp 936 > nul", report + " before.txt",
            exe + " --print work", "echo status %errorlevel%", report + " after.txt",
            "chcp 850 > nul", exe + " --print work 2> warning.txt", "echo done %errorlevel%",
            "pause"}));
    ASSERT_TRUE(tmux.start({"/usr/bin/env", "WINEPREFIX=" TASKNOTE_WINE_PREFIX, "WINEDEBUG=-all",
        "wine", "cmd", "/c", "run.bat"}));
    ASSERT_TRUE(tmux.wait_for_text("done 0", 30000));
    std::vector<std::string> rows = tmux.screen();
    auto shown = [&](const std::string& row) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    EXPECT_TRUE(shown("扫地  客厅         b")) << tmux.screen_text();
    EXPECT_TRUE(shown("status 0")) << tmux.screen_text();
    EXPECT_TRUE(shown("??    ??           b")) << tmux.screen_text();
    std::string warning = tmux.read_file("warning.txt");
    EXPECT_NE(warning.find("code page 850"), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), warning.size() - 1) << "one warning: " << warning;
    std::string before = tmux.read_file("before.txt");
    EXPECT_NE(before.find("code pages: input 936, output 936\nmodes:"), std::string::npos)
        << before;
    EXPECT_EQ(console_settings(tmux.read_file("after.txt")), console_settings(before));
}

}  // namespace

// --- the options that write, and --find and -C beside them ---------------------

TEST(WineOptions, WriteFromTheShellAndRefusalsWriteNothing)
{
    edits::writes_from_the_shell_and_refusals_write_nothing(tasknote_exe);
}

TEST(WineOptions, ImportTakesBackWhatPrintWrote)
{
    edits::import_takes_back_what_print_wrote(tasknote_exe, windows_path);
}

TEST(WineOptions, AddWhileTheProgramHasTheDocumentOpen)
{
    edits::add_while_the_program_has_the_document_open(scenario::wine_run, tasknote_exe);
}

TEST(WineOptions, FindAcrossDocuments)
{
    edits::find_across_documents(tasknote_exe);
}

TEST(WineOptions, WorkInTheFolderOfC)
{
    edits::options_work_in_the_folder_of_c(tasknote_exe, windows_path);
}
