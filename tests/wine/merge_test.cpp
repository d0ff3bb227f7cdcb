// Merges on tasknote.exe under wine: the result bytes and messages the
// terminal build gives from the same files, conflict copies found through
// the Windows file layer, and the box that names them at start.
#include <gtest/gtest.h>

#include "merge_scenarios.h"
#include "wine_run.h"

namespace {

TEST(WineMerges, MergesGiveTheSameBytes)
{
    merges::merges_give_the_same_bytes({TASKNOTE_BINARY});
}

TEST(WineMerges, TheListScreenNamesConflictCopies)
{
    merges::the_list_screen_names_conflict_copies(scenario::wine_run);
}

}  // namespace
