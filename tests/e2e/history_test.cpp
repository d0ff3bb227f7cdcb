// The versions saves keep, on the terminal build: the scenarios tasknote.exe
// runs too.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "process_info.h"
#include "scenario_steps.h"

#include "history_scenarios.h"
#include "terminal_run.h"

namespace {

const options::program tasknote = {TASKNOTE_BINARY};

TEST(HistoryInTheProgram, SavesKeepVersionsThatRestorePutsBack)
{
    history::saves_keep_versions_that_restore_puts_back(scenario::terminal_run, tasknote);
}

TEST(HistoryInTheProgram, ASaveThatKeepsNoVersionSaysSoOnce)
{
    history::a_save_that_keeps_no_version_says_so_once(scenario::terminal_run);
}

TEST(HistoryInTheProgram, UnsavedEditsAreKeptAsAVersion)
{
    history::unsaved_edits_are_kept_as_a_version(scenario::terminal_run, tasknote);
}

// The terminal going away (SIGHUP to its foreground group, as a closed
// window does) and SIGTERM end the program with the edits on screen kept
// as an unsaved version, the document untouched. (Under wine a hang-up
// ends tasknote.exe before the program can act, as a killed process.)
TEST(HistoryInTheProgram, AHangUpOrSigtermKeepsTheEditsOnScreen)
{
    using namespace scenario;
    for (int signal_number : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        tmux_session tmux;
        const std::string document = "1\r\n0\r\nold\r\nrow\r\nhere\r\n";
        ASSERT_TRUE(open_only_document(tmux, terminal_run, "work", document));
        ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
        ASSERT_TRUE(change_cell(tmux, cell_prompt(1), "new", 3, table_row("new", "row", "here")));
        // The hang-up to the whole group, SIGTERM to tasknote alone (the
        // recorder's one child).
        int group = terminal_foreground_group(tmux.process_id());
        std::vector<int> children = child_processes(tmux.process_id());
        ASSERT_GT(group, 0);
        ASSERT_EQ(children.size(), 1u);
        ASSERT_EQ(kill(signal_number == SIGHUP ? -group : children[0], signal_number), 0);
        EXPECT_TRUE(file_holds(tmux, history_folder_name + "/work/unsaved-1-untold",
            "1\r\n0\r\nnew\r\nrow\r\nhere\r\n"));
        EXPECT_EQ(tmux.read_file("work"), document);
    }
}

TEST(HistoryInTheProgram, AVisitThatChangesNothingWritesNothing)
{
    history::a_visit_that_changes_nothing_writes_nothing(scenario::terminal_run);
}

}  // namespace
