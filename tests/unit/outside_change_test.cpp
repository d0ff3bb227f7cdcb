// An outside program that writes the document in the instant between a
// save's last check and its replace: outside programs take no lock, so the
// window stays, but the save sees after the replace whether the file it
// replaced was the one it checked. What the other program wrote is kept as
// a version either way, and the save names that version. Against both
// platforms' file code (through the faulty platform's hook at the replace).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "document_history.h"
#include "faulty_file_platform.h"
#include "file_reader.h"
#include "file_replacement.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string old_document = "1\r\n0\r\nold\r\nrow\r\nhere\r\n";
const std::string mine = "1\r\n0\r\nmine\r\nrow\r\nhere\r\n";
const std::string theirs = "1\r\n0\r\ntheirs\r\nwritten\r\nmeanwhile\r\n";

std::string version_file(long long number)
{
    return std::string(history_folder) + "/doc/version-" + std::to_string(number);
}

bool outside_done;

void writes_in_place(const char*, const char* target)
{
    if (!outside_done)
        write_file(target, theirs);  // the same file, truncated and written
    outside_done = true;
}

void renames_over(const char*, const char* target)
{
    if (!outside_done) {
        write_file("theirs.tmp", theirs);
        fs::rename("theirs.tmp", target);
    }
    outside_done = true;
}

// A save of "doc" that checks it still holds the old document.
long long save_mine()
{
    file_fingerprint expected = fingerprint_of("doc");
    file_replacement save;
    begin_replacement(save, "doc", &expected);
    keep_replaced_version(save, "doc");
    replacement_write(save, mine.data(), mine.size());
    EXPECT_TRUE(finish_replacement(save));
    return save.outside_change;
}

class OutsideChange : public scratch_directory {
protected:
    void SetUp() override
    {
        scratch_directory::SetUp();
        write_file("doc", old_document);
        // Written long ago, as a document usually is: a write now shows.
        fs::last_write_time("doc", fs::last_write_time("doc") - std::chrono::hours(1));
        outside_done = false;
    }
};

TEST_F(OutsideChange, NothingSlippedInIsNothingTold)
{
    EXPECT_EQ(save_mine(), 0);
    EXPECT_EQ(read_file(version_file(1)), old_document);
}

TEST_F(OutsideChange, AWriteInPlaceIsTheVersionAndIsTold)
{
    file_faults faults;
    faults.before_replace = writes_in_place;
    arm_file_faults(faults);
    long long told = save_mine();
    disarm_file_faults();
    EXPECT_EQ(read_file("doc"), mine);
    ASSERT_NE(told, 0) << "the other program's write was not seen";
    EXPECT_EQ(read_file(version_file(told)), theirs);
}

TEST_F(OutsideChange, AFilePutInPlaceIsKeptAsAVersionAndIsTold)
{
    file_faults faults;
    faults.before_replace = renames_over;
    arm_file_faults(faults);
    long long told = save_mine();
    disarm_file_faults();
    EXPECT_EQ(read_file("doc"), mine);
    EXPECT_EQ(read_file(version_file(1)), old_document);
    if (told == 0 && platform_calls().exchange("doc", "doc").problem != file_fine)
        GTEST_SKIP() << "the system cannot exchange two names in one step: what a rename "
                        "put in place just before the save's cannot be seen";
    ASSERT_EQ(told, 2) << "the other program's file was replaced unseen";
    EXPECT_EQ(read_file(version_file(2)), theirs);
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_NE(entry.path().filename().string().rfind(".tasknote-saving-", 0), 0u)
            << entry.path() << " stayed";
}

}  // namespace
