// A save never overwrites a change another program made to the document
// since it was read or saved, however that change was made; and where the
// platform proves the file untouched since, the save reads none of it again
// but the rows past 99 it carries, once. Runs against both platforms' code:
// Windows proves nothing, so there every save compares the content.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

#include "file_platform.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

// The system's platform, with every byte read counted and, where a test
// asks, no stamp that proves anything (as on a file system that keeps no
// change time).
long long bytes_read;
bool stamps_prove;
file_platform watched;

file_outcome counted_read(platform_file file, void* buffer, std::size_t size, std::size_t* got)
{
    file_outcome outcome = system_file_platform.read_some(file, buffer, size, got);
    bytes_read += static_cast<long long>(*got);
    return outcome;
}

file_outcome stamp_as_asked(platform_file file, file_stamp* stamp)
{
    file_outcome outcome = system_file_platform.stamp_of(file, stamp);
    stamp->proves = stamp->proves && stamps_prove;
    return outcome;
}

class UnseenChanges : public ScratchProgram {
protected:
    void watch_the_platform(bool proving)
    {
        watched = system_file_platform;
        watched.read_some = counted_read;
        watched.stamp_of = stamp_as_asked;
        stamps_prove = proving;
        bytes_read = 0;
        use_file_platform(&watched);
    }
    void TearDown() override
    {
        use_file_platform(nullptr);
        ScratchProgram::TearDown();
    }
};

void open_document(const char* file_name)
{
    put_word(txtname, sizeof txtname, file_name);
    init_txt(1);
}

// Whether the platform can prove the file untouched once the clock has
// moved past its last change: waits a moment for that, as a change of a
// moment ago proves nothing on a kernel without unique change times.
bool platform_proves(const char* file_name)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    do {
        platform_file file;
        file_stamp stamp{};
        if (system_file_platform.open_for_reading(file_name, &file).problem == file_fine) {
            system_file_platform.stamp_of(file, &stamp);
            system_file_platform.close(file);
        }
        if (stamp.proves)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// A document of rows `first` to `last`, named by their number.
std::string numbered_rows(int last, int first = 1)
{
    std::string bytes = std::to_string(last - first + 1) + "\r\n0\r\n";
    for (int i = first; i <= last; i++)
        bytes += "n" + std::to_string(i) + "\r\nt\r\np\r\n";
    return bytes;
}

// How another program changes the document: the same number of bytes, and
// its modification time set back to what it was.
struct change_case {
    const char* what;
    bool after_a_save;  // the change follows a save, not the load
    bool by_rename;     // a new file put in its place, not a write into it
    bool same_bytes;    // it writes what the file held: no change at all
    bool proving;       // the platform proves files untouched where it can
};

void PrintTo(const change_case& c, std::ostream* out)
{
    *out << c.what << (c.proving ? "" : ", nothing proved");
}

class ChangesOfTheSameSize : public UnseenChanges,
                             public ::testing::WithParamInterface<change_case> { };

TEST_P(ChangesOfTheSameSize, AreCaughtWithTheirTimeSetBack)
{
    const change_case& c = GetParam();
    watch_the_platform(c.proving);
    write_file("doc", "1\r\n0\r\nold\r\nrow\r\nhere\r\n");
    open_document("doc");
    std::strcpy(name[1], "new");
    if (c.after_a_save) {
        ASSERT_TRUE(end());
        std::strcpy(name[1], "mine");
    }
    const std::string before = read_file("doc");
    std::string theirs = before;
    if (!c.same_bytes)
        theirs.replace(theirs.find("row"), 3, "ROW");
    const fs::file_time_type modified = fs::last_write_time("doc");
    if (c.by_rename) {
        write_file("other", theirs);
        fs::rename("other", "doc");
    } else {
        write_file("doc", theirs);
    }
    fs::last_write_time("doc", modified);
    ASSERT_EQ(fs::file_size("doc"), before.size());
    ASSERT_EQ(fs::last_write_time("doc"), modified);

    EXPECT_EQ(end(), c.same_bytes);
    EXPECT_EQ(read_file("doc"), c.same_bytes ? "1\r\n0\r\nmine\r\nrow\r\nhere\r\n" : theirs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangesOfTheSameSize,
    ::testing::Values(change_case{"written into after the load", false, false, false, true},
        change_case{"written into after a save", true, false, false, true},
        change_case{"replaced after the load", false, true, false, true},
        change_case{"replaced after a save", true, true, false, true},
        change_case{"written into after a save", true, false, false, false},
        change_case{"replaced after the load", false, true, false, false},
        change_case{"the same bytes written again", true, false, true, true},
        change_case{"the same bytes written again", true, false, true, false}));

// Ctrl+D's reload after another program changed the rows past 99 (same
// size, time set back) takes that program's version whole: the next save
// keeps its rows, or, where they are no longer a document's, the document
// is held.
TEST_F(UnseenChanges, AReloadTakesTheRowsPast99AnotherProgramChanged)
{
    const struct {
        const char* from;
        const char* to;
        bool held;
    } changes[] = {{"n150", "x150", false}, {"n150", "n 15", true}};
    for (bool proving : {false, true})
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(proving ? "proved, " : "nothing proved, ") + change.to);
            watch_the_platform(proving);
            write_file("doc", numbered_rows(150));
            open_document("doc");
            del[1] = 1;
            ASSERT_TRUE(end());
            std::string theirs = read_file("doc");
            theirs.replace(theirs.find(change.from), 4, change.to);
            const fs::file_time_type modified = fs::last_write_time("doc");
            write_file("doc", theirs);
            fs::last_write_time("doc", modified);
            init_txt(1);
            EXPECT_STREQ(name[1], "n2");
            EXPECT_EQ(document_held_reason() != nullptr, change.held);
            EXPECT_EQ(end(), !change.held);
            EXPECT_EQ(read_file("doc"), theirs);
            forget_files();
        }
}

// What a save and the reload of Ctrl+D read of a document the platform
// proves untouched: nothing of 99 rows; of more, one pass to copy the
// carried rows for the save, and only the first rows for the reload. Where
// nothing is proved the content is read again and compared. Each case first
// knows whether the platform can prove what it needs, and is skipped before
// anything is checked where it cannot.
struct untouched_case {
    bool proving;  // the platform proves files untouched where it can
    int rows;
    bool reload;  // Ctrl+D's reload after a save, not the save
};

std::string case_name(const untouched_case& c)
{
    return std::string(c.reload ? "ReloadOf" : "SaveOf") + std::to_string(c.rows) + "Rows"
        + (c.proving ? "Proved" : "NothingProved");
}

void PrintTo(const untouched_case& c, std::ostream* out)
{
    *out << case_name(c);
}

class UntouchedDocuments : public UnseenChanges,
                           public ::testing::WithParamInterface<untouched_case> { };

TEST_P(UntouchedDocuments, AreNotReadAgain)
{
    const untouched_case& c = GetParam();
    const std::string bytes = numbered_rows(c.rows);
    const long long size = static_cast<long long>(bytes.size());
    write_file("doc", bytes);
    if (c.proving && !platform_proves("doc"))
        GTEST_SKIP() << "this platform cannot prove a file untouched here";
    watch_the_platform(c.proving);
    open_document("doc");
    bytes_read = 0;
    if (!c.reload) {
        ASSERT_TRUE(end());
        ASSERT_TRUE(file_holds("doc", bytes));
        if (c.rows <= max_rows)
            EXPECT_EQ(bytes_read, c.proving ? 0 : size);
        else if (c.proving)
            EXPECT_LE(bytes_read, size);  // the copy's one pass
        else
            EXPECT_GE(bytes_read, 2 * size - 1000);  // and the whole file compared
        return;
    }

    bool saved = end();
    if (c.proving && !platform_proves("doc"))
        GTEST_SKIP() << "this platform cannot prove a file it has just written untouched";
    ASSERT_TRUE(saved);
    del[1] = 1;
    ASSERT_TRUE(end());
    bytes_read = 0;
    const long long saved_size = static_cast<long long>(read_file("doc").size());
    init_txt(1);
    EXPECT_STREQ(name[1], "n2");
    if (c.rows > max_rows) {
        EXPECT_STREQ(name[99], "n100");
        if (c.proving)
            EXPECT_LT(bytes_read, size / 2);
        else
            EXPECT_EQ(bytes_read, saved_size);
    }
    // The reload knows where the rows it did not read begin.
    ASSERT_TRUE(end());
    EXPECT_TRUE(file_holds("doc", numbered_rows(c.rows, 2)));
}

INSTANTIATE_TEST_SUITE_P(Cases, UntouchedDocuments,
    ::testing::Values(untouched_case{false, 99, false}, untouched_case{false, 20000, false},
        untouched_case{true, 99, false}, untouched_case{true, 20000, false},
        untouched_case{false, 99, true}, untouched_case{false, 20000, true},
        untouched_case{true, 99, true}, untouched_case{true, 20000, true}),
    [](const ::testing::TestParamInfo<untouched_case>& info) { return case_name(info.param); });

// The stamp proves a file untouched only on a file system whose change
// time the platform knows to be kept exactly: on others (ramfs, which the
// kernel keeps in memory alone, and any the platform does not know) every
// save compares the content.
struct mounted_case {
    const char* type;
    bool proves;
};

void PrintTo(const mounted_case& c, std::ostream* out)
{
    *out << c.type;
}

class StampsByFileSystem : public UnseenChanges,
                           public ::testing::WithParamInterface<mounted_case> { };

TEST_P(StampsByFileSystem, ProveOnlyWhereChangeTimesAreKept)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows platform proves no file untouched anywhere";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a " << GetParam().type;
    fs::create_directory("mounted");
    if (mount("none", "mounted", GetParam().type, 0, nullptr) != 0)
        GTEST_SKIP() << "the system does not let the test mount a " << GetParam().type;
    write_file("mounted/doc", "1\r\n0\r\nold\r\nrow\r\nhere\r\n");
    bool proved = platform_proves("mounted/doc");
    umount("mounted");
    EXPECT_EQ(proved, GetParam().proves);
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, StampsByFileSystem,
    ::testing::Values(mounted_case{"ramfs", false}, mounted_case{"tmpfs", true}),
    [](const ::testing::TestParamInfo<mounted_case>& info) { return info.param.type; });

}  // namespace
