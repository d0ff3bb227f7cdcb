// The versions saves keep, on the terminal build: the scenarios tasknote.exe
// runs too.
#include <gtest/gtest.h>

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

}  // namespace
