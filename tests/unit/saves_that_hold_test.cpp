// Saves under another instance's save, a crash in the middle of a rewrite
// in place, a file system without locks, and the texts of what went wrong,
// through the test platform behind the file seam (so on both platforms'
// file code).
//
// A rewrite in place is a rollback journal: the tests crash it at every one
// of its writes and check that the next open puts the document back whole,
// keeps its links and says so once; that a torn copy is never used; that a
// failed rewrite puts the old content back at once. The notebook's lock
// makes a save that had to wait check the file again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "faulty_file_platform.h"
#include "file_notices.h"
#include "file_reader.h"
#include "file_replacement.h"
#include "file_situations.h"
#include "notebook_lock.h"
#include "put_word.h"
#include "rollback_copy.h"
#include "save_failure.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

const std::string old_document = "2\r\n1\r\n工作\r\n写报告\r\n空\r\nshop\r\n买牛奶\r\n周五\r\n";

// Every row of the tables full: a document that takes more than one of
// the file layer's 64 KB copies, so that a crash between them leaves the
// document rewritten in part.
void set_full_rows()
{
    set_long_rows();
    std::string full(text_size - 1, 'x');
    for (int i = 1; i <= max_rows; i++) {
        std::snprintf(name[i], sizeof name[i], "row%d", i);
        put_word(thing[i], sizeof thing[i], full.c_str());
        put_word(ps[i], sizeof ps[i], full.c_str());
    }
}

// "doc" holds the old document under a second name too: a rename would
// part the names, so a save rewrites it in place.
class RewriteInPlace : public ScratchProgram {
protected:
    void arrange() override
    {
        set_full_rows();
        put_word(txtname, sizeof txtname, "fresh");
        ASSERT_TRUE(end());
        new_document = read_file("fresh");
        fs::remove("fresh");
        notices_taken();
    }

    // The document and its second name as at the start, loaded.
    void start_over()
    {
        fs::remove("doc");
        fs::remove("other-name");
        write_file("doc", old_document);
        fs::create_hard_link("doc", "other-name");
        forget_files();
        put_word(txtname, sizeof txtname, "doc");
        init_txt(1);
        set_full_rows();
    }

    std::string new_document;
};

// A crash at any write of the save leaves a document the next open puts
// back to the old content: whole, with both names, no copy or temporary
// left, and the user told once when the document had been touched.
TEST_F(RewriteInPlace, ACrashAtEveryWriteIsRolledBackAtTheNextOpen)
{
    long crashes = 0;
    bool touched_once = false;
    for (long write = 1;; write++) {
        SCOPED_TRACE("crash at write " + std::to_string(write));
        start_over();
        file_faults faults;
        faults.crash_at_write = write;
        arm_file_faults(faults);
        bool saved = end();
        bool crashed = file_platform_crashed();
        disarm_file_faults();
        if (!crashed) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(read_file("doc") == new_document) << "the save went through";
            break;
        }
        crashes++;
        EXPECT_FALSE(saved);
        bool touched = read_file("doc") != old_document;
        touched_once = touched_once || touched;
        notices_taken();

        roll_back_unfinished_rewrites_near("doc");
        EXPECT_TRUE(read_file("doc") == old_document) << "the document is not the old one";
        file_status status{};
        EXPECT_EQ(platform_calls().status_of("doc", &status).problem, file_fine);
        EXPECT_EQ(status.links, 2u) << "the document keeps its second name";
        EXPECT_EQ(read_file("other-name"), old_document);
        EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
        // Told whenever the copy was whole (the rewrite had begun), so
        // always when the document had been touched.
        std::vector<file_notice> told = notices_taken();
        EXPECT_LE(told.size(), 1u);
        EXPECT_TRUE(!touched || told.size() == 1u);
        for (const file_notice& notice : told) {
            EXPECT_EQ(notice.kind, notice_rolled_back);
            EXPECT_STREQ(notice.gbk_name, "doc");
        }
        roll_back_unfinished_rewrites_near("doc");
        EXPECT_TRUE(notices_taken().empty()) << "told once only";
    }
    // The temporary's writes, the copy's and the rewrite's were all crashed.
    EXPECT_GT(crashes, 6);
    EXPECT_TRUE(touched_once);
}

// The same through the program's own start: reading the list rolls back
// the documents of its folder.
TEST_F(RewriteInPlace, AStartRollsBackADocumentWhoseRewriteWasCut)
{
    // The first crash that leaves the document touched.
    for (long write = 1;; write++) {
        ASSERT_LT(write, 100) << "no crash touched the document";
        start_over();
        file_faults faults;
        faults.crash_at_write = write;
        arm_file_faults(faults);
        EXPECT_FALSE(end());
        disarm_file_faults();
        if (read_file("doc") != old_document)
            break;
        roll_back_unfinished_rewrites_near("doc");  // what this crash left
    }
    forget_files();
    read_list(nullptr);
    EXPECT_EQ(read_file("doc"), old_document);
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
}

// Read back after a save (as Ctrl+D reads it), a document whose rewrite in
// place another instance began since and never finished is put back first,
// and the tables show what it then holds: the save's own stamp no longer
// vouches for the file.
TEST_F(RewriteInPlace, AReadBackAfterASaveRollsBackARewriteCutSince)
{
    start_over();
    ASSERT_TRUE(end());
    ASSERT_TRUE(read_file("doc") == new_document);
    const std::string saved_row = name[1];
    rollback_copy copy;
    ASSERT_EQ(write_rollback_copy(copy, "doc").problem, file_fine);
    keep_rollback_copy(copy);
    {
        std::fstream cut("doc", std::ios::in | std::ios::out | std::ios::binary);
        cut << "1\r\n0\r\ncut\r\n";  // its first bytes new, the file the same
    }
    notices_taken();
    init_txt(1);
    EXPECT_TRUE(read_file("doc") == new_document);
    EXPECT_EQ(name[1], saved_row);
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
}

// A rewrite that fails puts the old content back at once: right after the
// failed save the document is whole and no copy is left.
long last_write;  // the highest number a write had in the save

TEST_F(RewriteInPlace, AFailedRewritePutsTheOldContentBackAtOnce)
{
    long failed_saves = 0;
    for (long write = 1;; write++) {
        SCOPED_TRACE("write " + std::to_string(write) + " fails");
        start_over();
        file_faults faults = failing_write(write);
        last_write = 0;
        faults.before_write = [](long number) { last_write = std::max(last_write, number); };
        arm_file_faults(faults);
        bool saved = end();
        disarm_file_faults();
        if (saved && last_write < write)  // past the rewrite's last write
            break;
        // A copy that could not be written where the version goes lies
        // beside the document instead, and the save goes on.
        if (saved)
            continue;
        failed_saves++;
        EXPECT_TRUE(read_file("doc") == old_document) << "the document is not the old one";
        EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
    }
    // The temporary's writes and the rewrite's, three each.
    EXPECT_GE(failed_saves, 6);
}

// Copies found beside a document: only a whole one of the program's is
// used; a torn one goes, one without the program's header stays untouched
// and is told (planted_copies_test.cpp has the copies of other kinds).
enum copy_kind { whole_copy, torn_copy, foreign_copy };

struct copy_case {
    const char* what;
    copy_kind kind;
};

void PrintTo(const copy_case& c, std::ostream* out)
{
    *out << c.what;
}

class FoundCopies : public ScratchProgram, public ::testing::WithParamInterface<copy_case> { };

TEST_P(FoundCopies, OnlyAWholeCopyOfTheProgramsIsUsed)
{
    write_file("doc", old_document);
    rollback_copy copy;
    ASSERT_EQ(write_rollback_copy(copy, "doc").problem, file_fine);
    keep_rollback_copy(copy);  // as a killed rewrite leaves it
    std::string bytes = read_file(copy.name);
    if (GetParam().kind == torn_copy)
        write_file(copy.name, bytes.substr(0, bytes.size() - 1));
    if (GetParam().kind == foreign_copy)
        write_file(copy.name, old_document);
    bytes = read_file(copy.name);
    // The document as a killed rewrite leaves it: its first bytes new.
    const std::string cut = "2\r\n1\r\nnew\r\n" + old_document.substr(11);
    write_file("doc", cut);

    roll_back_unfinished_rewrites_near("doc");
    bool used = GetParam().kind == whole_copy;
    EXPECT_EQ(read_file("doc"), used ? old_document : cut);
    EXPECT_EQ(fs::exists(copy.name), GetParam().kind == foreign_copy);
    if (GetParam().kind == foreign_copy) {
        EXPECT_EQ(read_file(copy.name), bytes);
    }
    // One notice for the whole copy used, one for the copy left alone.
    EXPECT_EQ(notices_taken().size(), GetParam().kind == torn_copy ? 0u : 1u);
}

// The copy is as open to the file's users as the file is: any of them may
// be the one whose next start puts the file back.
TEST_F(RewriteInPlace, TheCopyHasTheFilesMode)
{
    write_file("doc", old_document);
#ifndef _WIN32
    fs::permissions("doc",
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::group_write | fs::perms::others_read);
#endif
    rollback_copy copy;
    ASSERT_EQ(write_rollback_copy(copy, "doc").problem, file_fine);
    file_status of_document{};
    file_status of_copy{};
    ASSERT_EQ(platform_calls().status_of("doc", &of_document).problem, file_fine);
    ASSERT_EQ(platform_calls().status_of(copy.name, &of_copy).problem, file_fine);
    EXPECT_EQ(of_copy.mode, of_document.mode);
    EXPECT_EQ(of_copy.group, of_document.group);
    remove_rollback_copy(copy);
}

// A copy whose file is gone is no copy to use: it stays, and is told once
// in a run, by its own name.
TEST_F(RewriteInPlace, ACopyThatCannotBeUsedStaysAndIsToldOnce)
{
    write_file("doc", old_document);
    rollback_copy copy;
    ASSERT_EQ(write_rollback_copy(copy, "doc").problem, file_fine);
    keep_rollback_copy(copy);
    fs::remove("doc");
    notices_taken();
    roll_back_unfinished_rewrites_near("doc");
    std::vector<file_notice> told = notices_taken();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, notice_copy_left_alone);
    EXPECT_NE(std::string(told[0].gbk_name).find(".tasknote-copy-"), std::string::npos);
    roll_back_unfinished_rewrites_near("doc");
    EXPECT_TRUE(notices_taken().empty());
    EXPECT_TRUE(fs::exists(copy.name));
    EXPECT_FALSE(fs::exists("doc"));
}

// A start in another instance meets the copy of a rewrite still going on
// (it does not wait for the folder's lock: a file system without locks, a
// lock file taken away): the live rewrite holds its copy locked, and it is
// not rolled back under it.
bool rolled_back_during_the_rewrite;

void start_elsewhere_once_the_document_is_touched(long)
{
    if (rolled_back_during_the_rewrite || read_file("doc") == old_document)
        return;
    rolled_back_during_the_rewrite = true;
    roll_back_unfinished_rewrites("doc");
}

TEST_F(RewriteInPlace, TheCopyOfALiveRewriteIsNotRolledBack)
{
    start_over();
    rolled_back_during_the_rewrite = false;
    file_faults faults;
    faults.before_write = start_elsewhere_once_the_document_is_touched;
    arm_file_faults(faults);
    bool saved = end();
    disarm_file_faults();
    ASSERT_TRUE(rolled_back_during_the_rewrite) << "the start came during the rewrite";
    EXPECT_TRUE(saved);
    EXPECT_TRUE(file_holds("doc", new_document));
    EXPECT_TRUE(file_holds("other-name", new_document));
    for (const file_notice& notice : notices_taken())
        EXPECT_NE(notice.kind, notice_rolled_back);
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
}

INSTANTIATE_TEST_SUITE_P(Copies, FoundCopies,
    ::testing::Values(copy_case{"whole", whole_copy}, copy_case{"torn", torn_copy},
        copy_case{"not_the_programs", foreign_copy}),
    [](const ::testing::TestParamInfo<copy_case>& info) { return info.param.what; });

// --- the notebook's lock ----------------------------------------------------------

const std::string theirs = "1\r\n0\r\ntheirs\r\nx\r\ny\r\n";

notebook_lock* held_lock;

// Another instance's save, done while this one waits for the lock.
void the_other_save_ends()
{
    write_file("doc", theirs);
    release_notebook_lock(*held_lock);
}

int pauses;

void nobody_lets_go()
{
    pauses++;
}

class NotebookLock : public ScratchProgram {
protected:
    void arrange() override
    {
        write_file("doc", old_document);
        put_word(txtname, sizeof txtname, "doc");
        init_txt(1);
        std::strcpy(name[1], "mine");
        ASSERT_EQ(take_notebook_lock(other, "doc").problem, file_fine);
        held_lock = &other;
        pauses = 0;
    }
    void TearDown() override
    {
        release_notebook_lock(other);
        ScratchProgram::TearDown();
    }
    notebook_lock other;  // another instance's, on a file description of its own
};

// A save that waited for another's checks the file once it has the lock,
// and finds it changed.
TEST_F(NotebookLock, ASaveThatWaitedChecksAgainAndIsRefused)
{
    file_faults faults;
    faults.on_pause = the_other_save_ends;
    arm_file_faults(faults);
    EXPECT_FALSE(end());
    EXPECT_EQ(read_file("doc"), theirs);
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc"}));
}

// A lock nobody lets go makes the save give up, saying so.
TEST_F(NotebookLock, ALockHeldAllTheTimeRefusesTheSave)
{
    file_faults faults;
    faults.on_pause = nobody_lets_go;
    arm_file_faults(faults);
    file_replacement save;
    begin_replacement(save, "doc");
    replacement_write(save, "0");
    EXPECT_FALSE(finish_replacement(save));
    EXPECT_EQ(save.outcome.problem, file_busy);
    EXPECT_GE(pauses * 10, notebook_lock_wait_ms);
    char reason[reason_size];
    failure_reason(save.outcome, reason);
    EXPECT_NE(std::strstr(reason, "另一个 tasknote"), nullptr) << reason;
    EXPECT_EQ(read_file("doc"), old_document);
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc"}));
}

// Another instance's clearing of leftovers may take a save's temporary away
// between its creation and its lock (it is no live save's until locked):
// the save finds it gone once it holds the lock, and makes another.
bool cleared;

void leftovers_cleared_elsewhere()
{
    if (cleared)
        return;
    cleared = true;
    for (const std::string& name : files_here())
        if (name.rfind(save_temporary_prefix, 0) == 0)
            fs::remove(name);
}

TEST_F(NotebookLock, ATemporaryTakenAwayBeforeItsLockIsMadeAgain)
{
    release_notebook_lock(other);
    cleared = false;
    file_faults faults;
    faults.before_lock = leftovers_cleared_elsewhere;
    arm_file_faults(faults);
    bool saved = end();
    disarm_file_faults();
    EXPECT_TRUE(saved);
    EXPECT_NE(read_file("doc"), old_document);
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc"}));
}

// --- file systems without locks, and what a save says -------------------------------

class WithoutLocks : public ScratchProgram { };

// Saves go through without the lock, leave no temporary, and the user is
// told once.
TEST_F(WithoutLocks, SavesGoThroughAndSaySoOnce)
{
    file_faults faults;
    faults.no_locks = true;
    arm_file_faults(faults);
    notices_taken();
    put_word(txtname, sizeof txtname, "doc");
    std::strcpy(name[1], "one");
    file_replacement save;
    for (const char* content : {"first", "second"}) {
        begin_replacement(save, "doc");
        replacement_write(save, content);
        EXPECT_TRUE(finish_replacement(save)) << content;
        EXPECT_EQ(read_file("doc"), content);
    }
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc"}));
    std::vector<file_notice> told = notices_taken();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, notice_no_locks);
}

struct text_case {
    const char* what;
    file_outcome outcome;
    const char* says;
};

void PrintTo(const text_case& c, std::ostream* out)
{
    *out << c.what;
}

class SaveTexts : public ::testing::TestWithParam<text_case> { };

TEST_P(SaveTexts, SayWhatHappened)
{
    char reason[reason_size];
    failure_reason(GetParam().outcome, reason);
    EXPECT_NE(std::strstr(reason, GetParam().says), nullptr) << reason;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SaveTexts,
    ::testing::Values(text_case{"busy", {file_busy, 11}, "另一个 tasknote 一直在保存"},
        text_case{"read_only", {file_read_only, 0}, "文件是只读的"},
        text_case{"unverified", {file_unverified, 0}, "不能确认它没有被其他程序修改"},
        text_case{"changed", {file_changed, 0}, "文件已被其他程序修改"}),
    [](const ::testing::TestParamInfo<text_case>& info) { return info.param.what; });

class SaveOutcomes : public ScratchProgram { };

// A check that cannot read the file is no sign that another program
// changed it, and says what it is. (It reads where the platform cannot
// prove the file untouched.)
TEST_F(SaveOutcomes, ACheckThatCannotReadTheFileSaysSo)
{
    write_file("doc", old_document);
    file_fingerprint expected = fingerprint_of("doc");
    expected.stamp.proves = false;
    file_faults faults;
    faults.fail_read = 1;
    arm_file_faults(faults);
    file_replacement save;
    begin_replacement(save, "doc", &expected);
    replacement_write(save, "0");
    EXPECT_FALSE(finish_replacement(save));
    EXPECT_EQ(save.outcome.problem, file_unverified);
    EXPECT_EQ(read_file("doc"), old_document);
}

// A directory that cannot be synced after the rename: the file is replaced,
// and the save says it may not last a crash.
TEST_F(SaveOutcomes, AFailedDirectorySyncAfterTheRenameIsTold)
{
    write_file("doc", old_document);
    arm_file_faults(failing(&file_faults::fail_directory_sync));
    file_replacement save;
    begin_replacement(save, "doc");
    replacement_write(save, "0");
    EXPECT_TRUE(finish_replacement(save));
    EXPECT_EQ(read_file("doc"), "0");
    EXPECT_NE(save.unsynced.problem, file_fine);
}

// --- two instances adding the same name ---------------------------------------------

class TwoInstancesList : public ScratchProgram { };

// Both added "x": the merge writes it once, with the other's list kept.
TEST_F(TwoInstancesList, ANameBothAddedIsWrittenOnce)
{
    write_file("list.txt", "1\r\na\r\n");
    read_list(nullptr);
    std::strcpy(list_name[2], "x");
    lists = 2;
    write_file("list.txt", "3\r\na\r\nb\r\nx\r\n");  // the other instance's write
    EXPECT_EQ(end_list(0), list_merged);
    EXPECT_EQ(read_file("list.txt"), "3\r\na\r\nb\r\nx\r\n");
}

}  // namespace
