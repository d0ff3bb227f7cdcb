// The clearing of temporaries a killed save left takes only names of the
// exact form the program gives them, in their exact letter case: files
// that merely begin like one, in any case (which Windows' search matches),
// stay. Against both platforms' file code.
#include <gtest/gtest.h>

#include <string>

#include "file_replacement.h"
#include "scratch_directory.h"

namespace {

class LeftoverNames : public scratch_directory { };

TEST_F(LeftoverNames, OnlyTheTemporariesOwnFormIsCleared)
{
    const std::string theirs = "a file of someone else's\r\n";
    const char* const lookalikes[]
        = {".tasknote-saving-notes", ".Tasknote-Saving-x", ".TASKNOTE-SAVING-13-ab",
            ".tasknote-saving-14-AB", ".tasknote-saving-15", ".tasknote-saving--ab"};
    for (const char* name : lookalikes)
        write_file(name, theirs);
    const std::string leftover = ".tasknote-saving-12-ab";  // unlocked: no live save's
    write_file(leftover, "half a save");
    write_file("doc", "0");

    file_replacement save;
    begin_replacement(save, "doc");
    replacement_write(save, "1\r\n0\r\nx\r\ny\r\nz\r\n");
    ASSERT_TRUE(finish_replacement(save));

    for (const char* name : lookalikes)
        EXPECT_EQ(read_file(name), theirs) << name << " was cleared";
    EXPECT_EQ(read_file(leftover), "") << "the leftover stayed";
}

}  // namespace
