// Saves of a document and of "list.txt" that fail part-way: the file keeps its
// old content or gets the new one whole, never a mix and never nothing, and no
// temporary file stays behind.
//
// The faults come from a test platform behind the file layer's seam, which
// sees every call a save makes: the byte limit is applied where the bytes are handed to the
// system, and the hook runs right before the rename. A save that went back to
// writing in place would truncate the file first, so every cut below would
// leave a part of the new content; the hook would never run, and the file
// would keep its inode. Each of these is checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "child_process.h"
#include "document_names.h"
#include "faulty_file_platform.h"
#include "file_reader.h"
#include "file_replacement.h"
#include "file_situations.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

// The old document: two rows and theme 1, the document file's exact bytes.
const std::string old_document = "2\r\n1\r\n工作\r\n写报告\r\n空\r\nshop\r\n买牛奶\r\n周五\r\n";
const std::string old_list = "2\r\n工作\r\nhome\r\n";
const char document_name[] = "doc";

void set_new_document()
{
    std::strcpy(txtname, document_name);
    set_long_rows();
}

// Over two buffers too, like the document.
void set_new_list()
{
    lists = 99;
    for (int i = 1; i <= lists; i++)
        std::snprintf(list_name[i], sizeof list_name[i],
            "文档-document-number-%d-kept-in-the-list-of-documents-of-this-notebook-for-work-and-"
            "home",
            i);
}

// Each test works in a directory of its own; the new content's bytes are
// what a save without faults writes.
class FailingSaves : public ScratchProgram {
protected:
    void arrange() override
    {
        set_new_document();
        end();
        new_document = read_file(document_name);
        set_new_list();
        end_list(0);
        new_list = read_file("list.txt");
        ASSERT_GT(new_document.size(), 2 * 4096u);
        ASSERT_GT(new_list.size(), 2 * 4096u);
        write_file(document_name, old_document);
        write_file("list.txt", old_list);
    }

    // The files as they must be after a save that failed.
    void expect_old_files_only()
    {
        EXPECT_EQ(read_file(document_name), old_document);
        EXPECT_EQ(read_file("list.txt"), old_list);
        EXPECT_EQ(files_here(), (std::set<std::string>{document_name, "list.txt"}));
    }

    std::string new_document;
    std::string new_list;
};

struct fault_case {
    const char* what;
    file_faults faults;
};

std::ostream& operator<<(std::ostream& out, const fault_case& c)
{
    return out << c.what;
}

class EachFault : public FailingSaves, public ::testing::WithParamInterface<fault_case> { };

TEST_P(EachFault, LeavesTheOldDocumentAndListWhole)
{
    arm_file_faults(GetParam().faults);
    end();
    end_list(0);
    expect_old_files_only();
    EXPECT_EQ(n, 30);  // a failed save still counts the rows it meant to write
}

// The file layer hands the system one 4096-byte buffer per write: a full
// disk at k times 4096 bytes makes write number k + 1 write nothing.
INSTANTIATE_TEST_SUITE_P(Faults, EachFault,
    ::testing::Values(fault_case{"first_write_fails", failing_write(1)},
        fault_case{"second_write_fails", failing_write(2)},
        fault_case{"third_write_fails", failing_write(3)},
        fault_case{"full_before_the_second_write", full_disk_after(4096)},
        fault_case{"full_before_the_third_write", full_disk_after(2 * 4096)},
        fault_case{"no_room_at_all", full_disk_after(0)},
        fault_case{"full_after_one_byte", full_disk_after(1)},
        fault_case{"full_inside_the_first_buffer", full_disk_after(4095)},
        fault_case{"full_inside_the_second_buffer", full_disk_after(4097)},
        fault_case{"sync_fails", failing(&file_faults::fail_sync)},
        fault_case{"rename_fails", failing(&file_faults::fail_replace)},
        fault_case{"temporary_file_refused", failing(&file_faults::fail_create)},
        fault_case{"temporary_file_not_locked", failing(&file_faults::fail_lock)}),
    [](const ::testing::TestParamInfo<fault_case>& info) { return std::string(info.param.what); });

// A full disk at every point of the content: before the first byte, inside
// the count, inside a Chinese character, across each buffer, one byte short.
TEST_F(FailingSaves, ADiskFullAtAnyByteLeavesTheOldFileOrTheWholeNewOne)
{
    std::vector<long> cuts;
    for (long k = 0; k <= 24; k++)
        cuts.push_back(k);
    for (long k = 997; k < static_cast<long>(new_document.size()); k += 997)
        cuts.push_back(k);
    for (long buffer : {4096L, 8192L})
        for (long k = buffer - 2; k <= buffer + 2; k++)
            cuts.push_back(k);
    long size = static_cast<long>(new_document.size());
    for (long k : {size - 2, size - 1, size, size + 1})
        cuts.push_back(k);

    for (long cut : cuts) {
        SCOPED_TRACE("disk full after " + std::to_string(cut) + " bytes");
        write_file(document_name, old_document);
        arm_file_faults(full_disk_after(cut));
        end();
        disarm_file_faults();
        EXPECT_EQ(read_file(document_name), cut >= size ? new_document : old_document);
        EXPECT_EQ(files_here(), (std::set<std::string>{document_name, "list.txt"}));
    }
}

TEST_F(FailingSaves, AListCutAtAnyByteLeavesTheOldListOrTheWholeNewOne)
{
    long size = static_cast<long>(new_list.size());
    for (long cut = 0; cut <= size; cut += (cut < 40 || cut > size - 4) ? 1 : 61) {
        SCOPED_TRACE("disk full after " + std::to_string(cut) + " bytes");
        write_file("list.txt", old_list);
        arm_file_faults(full_disk_after(cut));
        end_list(0);
        disarm_file_faults();
        EXPECT_EQ(read_file("list.txt"), cut >= size ? new_list : old_list);
        EXPECT_EQ(files_here(), (std::set<std::string>{document_name, "list.txt"}));
    }
}

// Looked at from inside the save, right before the rename: the target still
// holds the old content and the temporary file beside it the whole new one.
struct mid_save_view {
    int calls;
    std::string target;
    std::string temporary;
    std::string temporary_directory;
};
mid_save_view seen;

void look_before_rename(const char* temporary, const char* target)
{
    seen.calls++;
    seen.target = read_file(target);
    seen.temporary = read_file(temporary);
    seen.temporary_directory = fs::absolute(temporary).parent_path().string();
}

TEST_F(FailingSaves, ASaveWritesBesideTheFileAndRenamesOverIt)
{
    for (int list = 0; list <= 1; list++) {
        const char* file_name = list ? "list.txt" : document_name;
        SCOPED_TRACE(file_name);
        seen = mid_save_view{};
        std::string before = file_identity(file_name);
        file_faults faults;
        faults.before_replace = look_before_rename;
        arm_file_faults(faults);
        if (list)
            end_list(0);
        else
            end();
        disarm_file_faults();
        const std::string& new_content = list ? new_list : new_document;
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.target, list ? old_list : old_document);
        EXPECT_EQ(seen.temporary, new_content);
        EXPECT_EQ(seen.temporary_directory, fs::current_path().string());
        EXPECT_EQ(read_file(file_name), new_content);
        EXPECT_NE(file_identity(file_name), before);  // a new file, not the old one rewritten
    }
    EXPECT_EQ(files_here(), (std::set<std::string>{document_name, "list.txt"}));
}

// ===== a process killed between writing and renaming =======================================

void kill_self_before_rename(const char*, const char*)
{
    end_this_process_abruptly();
}

void run_killed_before_rename(void (*save)())
{
    file_faults faults;
    faults.before_replace = kill_self_before_rename;
    arm_file_faults(faults);
    save();
}

// Runs `save` in a child process that is killed right before its rename.
void save_killed_before_rename(void (*save)())
{
    EXPECT_EXIT(run_killed_before_rename(save), ended_abruptly, "");
}

void save_document()
{
    end();
}

void save_list()
{
    end_list(0);
}

// The killed process cannot remove its own temporary file; this test looks
// only at the files the user keeps.
TEST_F(FailingSaves, AProcessKilledBeforeTheRenameLeavesTheOldFilesWhole)
{
    save_killed_before_rename(save_document);
    save_killed_before_rename(save_list);
    EXPECT_EQ(read_file(document_name), old_document);
    EXPECT_EQ(read_file("list.txt"), old_list);

    // The next saves go through as if nothing had happened.
    end();
    end_list(0);
    EXPECT_EQ(read_file(document_name), new_document);
    EXPECT_EQ(read_file("list.txt"), new_list);
}

TEST_F(FailingSaves, ATemporaryFileLeftByAKilledSaveIsGoneAfterTheNextSave)
{
    save_killed_before_rename(save_document);
    save_killed_before_rename(save_list);
    // The second save already cleared the first one's leftover; its own stays.
    ASSERT_EQ(files_here().size(), 3u) << "a killed save leaves its temporary file";
    end();
    end_list(0);
    EXPECT_EQ(files_here(), (std::set<std::string>{document_name, "list.txt"}));
}

// A save in progress elsewhere, as one in another PID namespace would look:
// its temporary is named after a process id that is not running here, and
// it holds the temporary's lock. Only the lock tells it is alive.
TEST_F(FailingSaves, ATemporaryFileOfARunningSaveIsLeftAlone)
{
    running_save busy;
    end();
    end_list(0);
    EXPECT_EQ(read_file(busy.temporary()), "half a save");
    EXPECT_EQ(read_file(document_name), new_document);

    // Untouched until its save lets go (nothing marked it for removal
    // meanwhile), then a leftover like any other.
    busy.end();
    EXPECT_EQ(read_file(busy.temporary()), "half a save");
    end();
    EXPECT_EQ(files_here(), (std::set<std::string>{document_name, "list.txt"}));
}

// A document whose name looks like a temporary cannot exist: such names are
// refused, so no clearing ever meets one.
TEST_F(FailingSaves, NoDocumentCanTakeATemporaryName)
{
    for (const char* taken : {".tasknote-save-1-2", ".tasknote-copy-1", ".tasknote-"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(safe_document_name(taken));
    }
}

// ===== a real file system that is full or refuses writing ==================================

#ifndef _WIN32

// A small memory file system mounted over `where` in a mount namespace of the
// child's own, so nothing outside the child ever sees it. False where the
// system does not allow that (not root, no namespaces in a container).
bool mount_small_file_system(const char* where)
{
    if (unshare(CLONE_NEWNS) != 0)
        return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return mount("tasknote-test", where, "tmpfs", 0, "size=256k") == 0;
}

// Fills the file system up, then gives back `room` bytes.
void fill_leaving(long room)
{
    std::FILE* filler = std::fopen("filler", "wb");
    child_expect(filler != nullptr, "the filler file opens");
    std::setvbuf(filler, nullptr, _IONBF, 0);
    char block[4096];
    std::memset(block, 'f', sizeof block);
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) { }
    std::fclose(filler);
    struct stat status;
    child_expect(stat("filler", &status) == 0, "the filler is there");
    long whole_pages = static_cast<long>(status.st_size) / 4096 * 4096;
    child_expect(truncate("filler", whole_pages - room) == 0, "room is made in the filler");
}

// Runs `test` in a child with its working directory on a fresh small file
// system that holds the old document and list; skips where none can be made.
void run_on_small_file_system(void (*test)(const std::string&, const std::string&),
    const std::string& new_document, const std::string& new_list)
{
    fs::create_directory("small");
    run_in_child(
        [] {
            if (!mount_small_file_system("small"))
                return false;
            child_expect(chdir("small") == 0, "the small file system is entered");
            write_file(document_name, old_document);
            write_file("list.txt", old_list);
            return true;
        },
        [&] { test(new_document, new_list); },
        "no file system of the test's own can be mounted here");
}

void child_expect_old_files(const char* what)
{
    child_expect(read_file(document_name) == old_document, what);
    child_expect(read_file("list.txt") == old_list, what);
    std::set<std::string> files = files_here();
    files.erase("filler");
    child_expect(files == std::set<std::string>{document_name, "list.txt"}, what);
}

void saves_on_a_full_disk(const std::string& new_document, const std::string& new_list)
{
    // One page of room: the first buffer of each save is written, the next fails.
    fill_leaving(4096);
    end();
    end_list(0);
    child_expect_old_files("a full disk leaves the old files and no temporary file");
    fill_leaving(0);
    end();
    end_list(0);
    child_expect_old_files("a disk without room leaves the old files and no temporary file");
    child_expect(unlink("filler") == 0, "the filler is removed");
    end();
    end_list(0);
    child_expect(read_file(document_name) == new_document, "with room the document is saved");
    child_expect(read_file("list.txt") == new_list, "with room the list is saved");
}

void saves_on_a_read_only_disk(const std::string&, const std::string&)
{
    child_expect(mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0,
        "the small file system is made read-only");
    end();
    end_list(0);
    child_expect_old_files("a directory that refuses writing keeps the old files");
}
#endif

TEST_F(FailingSaves, AFullFileSystemLeavesTheOldFilesWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets the test mount no small file system of its own";
#else
    run_on_small_file_system(saves_on_a_full_disk, new_document, new_list);
#endif
}

TEST_F(FailingSaves, AReadOnlyFileSystemLeavesTheOldFilesWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets the test mount no small file system of its own";
#else
    run_on_small_file_system(saves_on_a_read_only_disk, new_document, new_list);
#endif
}

}  // namespace
