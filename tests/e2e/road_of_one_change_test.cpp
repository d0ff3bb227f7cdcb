// The road of one change, from an empty directory to the saved document and
// list file (the scenario is shared with the runs under wine).
#include <gtest/gtest.h>

#include "terminal_run.h"

using namespace scenario;

TEST(RoadOfOneChange, FromAnEmptyDirectoryToTheSavedFiles)
{
    road_of_one_change(terminal_run);
}
