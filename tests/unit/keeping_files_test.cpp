// What a save keeps of the file it replaces (owner, group, mode, symbolic
// and hard links), what it refuses (a file the user could not open for
// writing, a file another program changed), and how list.txt is merged with
// another writer's. Cases that need an unprivileged user run on POSIX in a
// child process that becomes "nobody"; they are skipped where it cannot. On
// Windows the read-only attribute and a file held open bind every user, so
// those cases run as the test's own user.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "child_process.h"
#include "faulty_file_platform.h"
#include "file_replacement.h"
#include "file_situations.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

const std::string old_document = "1\r\n0\r\nold\r\nrow\r\nhere\r\n";
const std::string new_document = "1\r\n0\r\nnew\r\nrow\r\nhere\r\n";

class KeepingFiles : public ScratchProgram {
protected:
    // Loads `file_name` as the current document and gives row 1 a new name.
    void load_and_change(const char* file_name)
    {
        put_word(txtname, sizeof txtname, file_name);
        init_txt(1);
        std::strcpy(name[1], "new");
    }
};

TEST_F(KeepingFiles, ASymbolicLinkIsWrittenThroughAndStaysALink)
{
    fs::create_directory("elsewhere");
    write_file("elsewhere/real", old_document);
    write_file("elsewhere/list", "1\r\ndoc\r\n");
    if (!make_symbolic_link("elsewhere/real", "doc")
        || !make_symbolic_link("elsewhere/list", "list.txt"))
        GTEST_SKIP() << "the system does not let the test make symbolic links";

    load_and_change("doc");
    ASSERT_TRUE(end());
    read_list(nullptr);
    std::strcpy(list_name[2], "two");
    lists = 2;
    ASSERT_EQ(end_list(0), list_written);

    EXPECT_TRUE(is_symbolic_link("doc"));
    EXPECT_TRUE(is_symbolic_link("list.txt"));
    EXPECT_EQ(read_file("elsewhere/real"), new_document);
    EXPECT_EQ(read_file("elsewhere/list"), "2\r\ndoc\r\ntwo\r\n");
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "list.txt", "elsewhere"}));
    EXPECT_EQ(files_in("elsewhere"), (std::set<std::string>{"real", "list"}));
}

TEST_F(KeepingFiles, AFileWithSeveralHardLinksKeepsThem)
{
    write_file("doc", old_document);
    fs::create_hard_link("doc", "other-name");
    std::string identity = file_identity("doc");

    load_and_change("doc");
    ASSERT_TRUE(end());
    EXPECT_EQ(file_identity("doc"), identity);
    EXPECT_EQ(link_count("doc"), 2u);
    EXPECT_EQ(read_file("other-name"), new_document);
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
}

// Rewritten in place, a failing write puts the old content back from the
// copy beside it, which then goes.
TEST_F(KeepingFiles, AFailedRewriteInPlacePutsTheOldContentBack)
{
    write_file("doc", old_document);
    fs::create_hard_link("doc", "other-name");
    load_and_change("doc");
    for (long cut : {0L, 5L, static_cast<long>(old_document.size()) + 3}) {
        SCOPED_TRACE("disk full after " + std::to_string(cut) + " bytes");
        arm_file_faults(full_disk_after(cut));
        EXPECT_FALSE(end());
        disarm_file_faults();
        EXPECT_EQ(read_file("doc"), old_document);
        EXPECT_EQ(read_file("other-name"), old_document);
        EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
    }
}

// A read that fails in the middle of a rewrite in place (of the old content
// for its copy, of the new content from the temporary) leaves the old
// content, and the failure given is the read's own, in the platform's words.
TEST_F(KeepingFiles, AReadFailingDuringARewriteInPlaceIsTheReasonGiven)
{
    write_file("doc", old_document);
    fs::create_hard_link("doc", "other-name");
    for (long read : {1L, 3L}) {
        SCOPED_TRACE("read " + std::to_string(read) + " fails");
        arm_file_faults(failing_read(read));
        file_replacement save;
        begin_replacement(save, "doc");
        replacement_write(save, new_document.data(), new_document.size());
        EXPECT_FALSE(finish_replacement(save));
        disarm_file_faults();
        EXPECT_EQ(save.outcome.problem, file_failed);
        EXPECT_EQ(save.outcome.system_code, injected_fault_code);
        EXPECT_EQ(read_file("doc"), old_document);
        EXPECT_EQ(read_file("other-name"), old_document);
        EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "other-name"}));
    }
}

TEST_F(KeepingFiles, ASaveKeepsOwnerGroupAndMode)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no owner and group the test could give a file";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    write_file("doc", old_document);
    ASSERT_EQ(chown("doc", 65534, 65534), 0);
    ASSERT_EQ(chmod("doc", 0640), 0);
    load_and_change("doc");
    ASSERT_TRUE(end());
    struct stat after;
    ASSERT_EQ(stat("doc", &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file("doc"), new_document);
#endif
}

TEST_F(KeepingFiles, ADocumentChangedByAnotherProgramIsNotOverwritten)
{
    write_file("doc", old_document);
    load_and_change("doc");
    const std::string theirs = "1\r\n2\r\ntheirs\r\nx\r\ny\r\n";
    write_file("doc", theirs);
    del[1] = 0;
    EXPECT_FALSE(end());
    EXPECT_EQ(read_file("doc"), theirs);
    EXPECT_STREQ(name[1], "new");  // the edit stays

    // A file that appeared since the load is someone else's too.
    put_word(txtname, sizeof txtname, "fresh");
    init_txt(1);
    write_file("fresh", theirs);
    std::strcpy(name[1], "mine");
    EXPECT_FALSE(end());
    EXPECT_EQ(read_file("fresh"), theirs);

    // Read again, the other version is what the next save starts from.
    put_word(txtname, sizeof txtname, "doc");
    init_txt(1);
    EXPECT_STREQ(name[1], "theirs");
    EXPECT_TRUE(end());
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "fresh"}));
}

// Two instances that each add a document, and one that removes another:
// every addition and removal of both stays in the list.
TEST_F(KeepingFiles, ListTxtIsMergedWithAnotherWritersListByName)
{
    write_file("list.txt", "2\r\nwork\r\nhome\r\n");
    read_list(nullptr);
    // This instance adds "mine"; meanwhile another one added "theirs".
    lists = 3;
    std::strcpy(list_name[3], "mine");
    write_file("list.txt", "3\r\nwork\r\nhome\r\ntheirs\r\n");
    EXPECT_EQ(end_list(0), list_merged);
    EXPECT_EQ(read_file("list.txt"), "4\r\nwork\r\nhome\r\ntheirs\r\nmine\r\n");
    EXPECT_EQ(lists, 4);
    EXPECT_STREQ(list_name[3], "theirs");

    // This one removes "work"; the other one removed "home" and added "more".
    write_file("list.txt", "4\r\nwork\r\ntheirs\r\nmine\r\nmore\r\n");
    del_list[1] = 1;
    EXPECT_EQ(end_list(1), list_merged);
    EXPECT_EQ(read_file("list.txt"), "3\r\ntheirs\r\nmine\r\nmore\r\n");

    // Unchanged on disk, a write is a plain write.
    clean();
    read_list(nullptr);
    EXPECT_EQ(end_list(0), list_written);
    EXPECT_EQ(read_file("list.txt"), "3\r\ntheirs\r\nmine\r\nmore\r\n");
}

// ===== as an unprivileged user ===================================================

// Runs `test` as a user that no permission check lets through, or as root,
// whom the permission bits do not stop: on POSIX a child that is the user
// "nobody" (65534), or stays root, in the test's directory, which it may
// write; skipped where the test runs unprivileged already (it could not
// make files of another owner, nor be root) or cannot drop root. On
// Windows, where what the cases set up binds every user, the test's own
// user.
void in_child(const fs::path& directory, void (*test)(), bool as_nobody)
{
#ifdef _WIN32
    (void)directory;
    (void)as_nobody;
    test();
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, and to become an unprivileged user for the test";
    ASSERT_EQ(chmod(directory.c_str(), 0777), 0);
    run_in_child(
        [&] {
            return !as_nobody
                || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
        },
        test, "the system does not let the test become an unprivileged user");
#endif
}

void as_nobody(const fs::path& directory, void (*test)())
{
    in_child(directory, test, true);
}

file_problem save_bytes(const char* file_name, const std::string& bytes)
{
    file_replacement save;
    begin_replacement(save, file_name);
    replacement_write(save, bytes.data(), bytes.size());
    finish_replacement(save);
    return save.outcome.problem;
}

void write_protected_files_are_not_replaced()
{
    write_file("doc", old_document);
    write_file("list.txt", "1\r\ndoc\r\n");
    child_expect(make_read_only("doc") && make_read_only("list.txt"), "files made read-only");
    put_word(txtname, sizeof txtname, "doc");
    init_txt(1);
    std::strcpy(name[1], "new");
    child_expect(!end(), "a read-only document is refused");
    child_expect(read_file("doc") == old_document, "the document stays as it was");
    read_list(nullptr);
    child_expect(end_list(0) == list_written, "an unchanged list is not written");
    lists = 2;
    std::strcpy(list_name[2], "more");
    child_expect(end_list(0) == list_not_written, "a read-only list is refused");
    child_expect(save_bytes("doc", "0") == file_read_only, "the reason is that nobody may write");
    child_expect(read_file("list.txt") == "1\r\ndoc\r\n", "the list stays as it was");
    child_expect(files_here() == std::set<std::string>{"doc", "list.txt"}, "no temporary stays");
}

// Root is refused too, as vim asks for :w! first.
TEST_F(KeepingFiles, AWriteProtectedFileIsNotReplacedNeitherForAUserNorForRoot)
{
    for (bool as_nobody : {true, false}) {
        SCOPED_TRACE(as_nobody ? "as nobody" : "as root");
        in_child(directory, write_protected_files_are_not_replaced, as_nobody);
    }
}

// The document cannot be read: mode 000 on POSIX; on Windows another
// program holds it open without sharing it.
void unreadable_documents_are_held()
{
    write_file("doc", old_document);
    {
#ifdef _WIN32
        file_held_open other_program("doc");
        child_expect(other_program.held(), "another program holds the document");
#else
        child_expect(chmod("doc", 0) == 0, "the document is made 000");
#endif
        put_word(txtname, sizeof txtname, "doc");
        init_txt(1);
        const char* held = document_held_reason();
#ifdef _WIN32
        child_expect(held != nullptr && std::strstr(held, "文件正被另一个程序使用") != nullptr,
            "a document another program keeps to itself is held as in use");
#else
        child_expect(held != nullptr && std::strstr(held, "没有读取权限") != nullptr,
            "an unreadable document is held for want of permission");
#endif
        child_expect(!end(), "and never saved");
        child_expect(create_document("doc") == new_document_refused, "nor adopted");
    }
#ifndef _WIN32
    child_expect(chmod("doc", 0600) == 0, "the document is made readable again");
#endif
    child_expect(read_file("doc") == old_document, "it is whole");
}

TEST_F(KeepingFiles, AnUnreadableDocumentIsHeld)
{
    as_nobody(directory, unreadable_documents_are_held);
}

#ifndef _WIN32
void saves_in_a_read_only_directory_fail()
{
    child_expect(mkdir("locked", 0755) == 0 && chdir("locked") == 0, "a directory of our own");
    write_file("doc", old_document);
    child_expect(chmod(".", 0555) == 0, "it is made read-only");
    child_expect(save_bytes("doc", new_document) == file_no_permission, "no permission");
    child_expect(read_file("doc") == old_document, "the document stays as it was");
}

// The user may write the file but cannot give a new one its owner: the file
// is rewritten in place and stays root's.
void another_owners_file_is_rewritten_in_place()
{
    child_expect(
        save_bytes("shared", new_document) == file_fine, "a file of another owner is saved");
    child_expect(read_file("shared") == new_document, "with the new content");
    struct stat after;
    child_expect(stat("shared", &after) == 0, "it is there");
    child_expect(after.st_uid == 0 && (after.st_mode & 07777) == 0666, "its owner and mode stay");
    child_expect(files_here() == std::set<std::string>{"shared"}, "no temporary or copy stays");
}
#endif

#ifndef _WIN32
// Root's files, one with a second name, that the user may not write, in a
// folder the user may: neither is renamed over nor rewritten in place, and
// nothing of the refused saves stays behind (a rollback copy of a rewrite
// that could not begin would be one no start can use).
void files_the_user_may_not_write_are_not_replaced()
{
    for (const char* name : {"alone", "linked"}) {
        child_expect(save_bytes(name, new_document) == file_no_permission, "refused");
        child_expect(read_file(name) == old_document, "the file stays as it was");
    }
    struct stat after;
    child_expect(stat("alone", &after) == 0 && after.st_uid == 0, "and stays root's");
    child_expect(files_here() == std::set<std::string>{"alone", "linked", "linked-too"},
        "no temporary or copy stays");
}
#endif

TEST_F(KeepingFiles, AFileTheUserMayNotWriteIsNeverReplaced)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no other owner the test could give a file";
#else
    write_file("alone", old_document);
    write_file("linked", old_document);
    ASSERT_EQ(link("linked", "linked-too"), 0);
    ASSERT_EQ(chmod("alone", 0644), 0);
    ASSERT_EQ(chmod("linked", 0644), 0);
    as_nobody(directory, files_the_user_may_not_write_are_not_replaced);
#endif
}

TEST_F(KeepingFiles, ASaveInAReadOnlyDirectoryFailsForWantOfPermission)
{
#ifdef _WIN32
    GTEST_SKIP() << "on Windows a folder's read-only attribute does not keep files out";
#else
    as_nobody(directory, saves_in_a_read_only_directory_fail);
#endif
}

TEST_F(KeepingFiles, AWritableFileOfAnotherOwnerKeepsItsOwner)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no other owner the test could give a file";
#else
    write_file("shared", old_document);
    ASSERT_EQ(chmod("shared", 0666), 0);
    as_nobody(directory, another_owners_file_is_rewritten_in_place);
#endif
}

}  // namespace
