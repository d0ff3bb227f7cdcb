// A new document's name that leads to a file the list has already: the
// same name in another letter case where the file system compares names
// without regard to case (Windows), or a second name of that file. Ctrl+N
// and --new refuse it instead of listing one file twice. Against both
// platforms' file code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "file_situations.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

class SameFileNames : public ScratchProgram {
protected:
    void arrange() override
    {
        write_file("work", "0");
        write_file("list.txt", "1\r\nwork\r\n");
        read_list(nullptr);
    }
};

TEST_F(SameFileNames, ANameOfAListedFileIsRefused)
{
    // Where names compare without regard to case, "WORK" is that file.
    bool case_blind = fs::exists("WORK");
    EXPECT_EQ(new_document_refusal("WORK") != nullptr, case_blind);
    fs::create_hard_link("work", "second-name");
    const char* same_file = new_document_refusal("second-name");
    ASSERT_NE(same_file, nullptr);
    EXPECT_EQ(new_document_refusal("other"), nullptr);
    // The notice says which: the name, or the file, is in the list already.
    const char* same_name = new_document_refusal("work");
    ASSERT_NE(same_name, nullptr);
    EXPECT_STRNE(same_file, same_name);
}

}  // namespace
