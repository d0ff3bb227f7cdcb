// The versions saves keep, on tasknote.exe under wine: the scenarios the
// terminal build runs too, through the Windows file layer's hard links.
#include <gtest/gtest.h>

#include "history_scenarios.h"
#include "wine_run.h"

namespace {

const options::program tasknote_exe = {TASKNOTE_BINARY};

TEST(WineHistory, SavesKeepVersionsThatRestorePutsBack)
{
    history::saves_keep_versions_that_restore_puts_back(scenario::wine_run, tasknote_exe);
}

TEST(WineHistory, ASaveThatKeepsNoVersionSaysSoOnce)
{
    history::a_save_that_keeps_no_version_says_so_once(scenario::wine_run);
}

TEST(WineHistory, UnsavedEditsAreKeptAsAVersion)
{
    history::unsaved_edits_are_kept_as_a_version(scenario::wine_run, tasknote_exe);
}

TEST(WineHistory, AVisitThatChangesNothingWritesNothing)
{
    history::a_visit_that_changes_nothing_writes_nothing(scenario::wine_run);
}

}  // namespace
