// The folder's lock file: deleted while one instance holds the lock, it
// cannot let a second instance save beside the first unseen; a folder or a
// link in its place is told as the lock's problem. Against both platforms'
// file code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "file_platform.h"
#include "file_replacement.h"
#include "notebook_lock.h"
#include "put_word.h"
#include "save_failure.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

const std::string old_document = "1\r\n0\r\nold\r\nrow\r\nhere\r\n";
const std::string theirs = "1\r\n0\r\ntheirs\r\nx\r\ny\r\n";

file_platform watched;
notebook_lock second_instance;
bool lock_deleted;
file_outcome second_lock;  // how the other instance fared

// Once the save holds the folder's lock (it looks for rollback copies
// then), the lock file is deleted and another instance locks a new one.
void each_name(const char* beside, const char* prefix,
    void (*visit)(const char* name, void* context), void* context)
{
    if (!lock_deleted && std::strcmp(prefix, kept_copy_prefix) == 0) {
        lock_deleted = true;
        std::error_code ignored;
        fs::remove(notebook_lock_name, ignored);
        second_lock = take_notebook_lock(second_instance, "doc");
    }
    system_file_platform.each_name(beside, prefix, visit, context);
}

// Waiting for the other instance: it saves and lets go.
void pause(int)
{
    if (second_instance.file.handle == no_platform_file.handle)
        return;
    write_file("doc", theirs);
    release_notebook_lock(second_instance);
}

class LockFile : public ScratchProgram {
protected:
    void arrange() override
    {
        write_file("doc", old_document);
        put_word(txtname, sizeof txtname, "doc");
        init_txt(1);
        std::strcpy(name[1], "mine");
    }
    void TearDown() override
    {
        release_notebook_lock(second_instance);
        use_file_platform(nullptr);
        ScratchProgram::TearDown();
    }
};

TEST_F(LockFile, ALockFileDeletedWhileHeldLetsNoSecondSaveThrough)
{
    watched = system_file_platform;
    watched.each_name = each_name;
    watched.pause = pause;
    lock_deleted = false;
    use_file_platform(&watched);
    bool saved = end();
    ASSERT_TRUE(lock_deleted);
    if (second_lock.problem != file_fine)
        GTEST_SKIP() << "the system keeps the name of a file open until it is closed: no "
                        "second lock file of that name can be made";
    EXPECT_FALSE(saved) << "the other instance's save was overwritten";
    EXPECT_EQ(read_file("doc"), theirs);
}

// A folder (or a link that leads nowhere) where the lock file should be:
// the save fails, saying the lock file is what cannot be used.
TEST_F(LockFile, AFolderInTheLocksPlaceIsToldAsTheLocksProblem)
{
    fs::remove(notebook_lock_name);  // the start took the lock
    fs::create_directory(notebook_lock_name);
    file_replacement save;
    begin_replacement(save, "doc");
    replacement_write(save, theirs.data(), theirs.size());
    EXPECT_FALSE(finish_replacement(save));
    char reason[reason_size];
    failure_reason(save.outcome, reason);
    EXPECT_NE(std::string(reason).find(notebook_lock_name), std::string::npos) << reason;
    EXPECT_EQ(read_file("doc"), old_document);
}

}  // namespace
