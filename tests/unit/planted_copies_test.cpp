// Files named like rollback copies that the next start finds in the folder:
// only a copy of the user's own, of its exact name form, that names a
// regular file of the folder (no symbolic link) which is the file it was
// made of, and is no larger than that file could be, puts its file back.
// Anything else is left alone, and told once by its name; nothing outside
// the folder and nothing tasknote did not write changes. The options see a
// copy that holds a document's old content and never roll it back.
// Against both platforms' file code; the cases of other users run as
// unprivileged users (skipped where the test cannot become one).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "file_notices.h"
#include "file_platform.h"
#include "file_readings.h"
#include "file_situations.h"
#include "rollback_copy.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string old_document = "2\r\n1\r\n工作\r\n写报告\r\n空\r\nshop\r\n买牛奶\r\n周五\r\n";
// The document as a rewrite killed half-way leaves it: its first bytes new.
const std::string torn_document = "1\r\n0\r\nnew\r\n" + old_document.substr(11);
// Longer than any copy the tests plant, so that only its place keeps it.
const std::string secret = "a file of the user's outside the folder\r\n" + std::string(300, 's');

bool told_as_rolled_back(const std::vector<file_notice>& notices)
{
    for (const file_notice& notice : notices)
        if (notice.kind == notice_rolled_back || notice.kind == notice_not_rolled_back)
            return true;
    return false;
}

// A copy as a rewrite of `target` killed after it wrote the copy leaves it;
// its name in the folder.
std::string copy_of(const char* target)
{
    rollback_copy copy;
    EXPECT_EQ(
        write_rollback_copy(copy, target, static_cast<long long>(torn_document.size())).problem,
        file_fine);
    keep_rollback_copy(copy);
    return copy.name;
}

// The copy's bytes with its header naming another file in the folder, and
// that file's identity where it has one, as one who plants it would make it.
std::string naming(
    const std::string& copy_bytes, const std::string& old_name, const std::string& new_name)
{
    std::string from = std::to_string(old_name.size()) + " " + old_name + "\n";
    std::string to = std::to_string(new_name.size()) + " " + new_name + "\n";
    std::string bytes = copy_bytes;
    std::size_t named = bytes.find(from);
    bytes.replace(named, from.size(), to);
    std::size_t identity = named + to.size();
    std::size_t new_size = bytes.rfind(' ', bytes.find('\n', identity));
    platform_file file;
    file_stamp stamp{};
    if (platform_calls().open_for_reading(new_name.c_str(), &file).problem == file_fine
        && platform_calls().stamp_of(file, &stamp).problem == file_fine)
        bytes.replace(identity, new_size - identity,
            std::to_string(stamp.volume) + " " + std::to_string(stamp.index));
    platform_calls().close(file);
    return bytes;
}

// Every file of the folder but those named, with its bytes.
std::map<std::string, std::string> other_files(const std::string& one, const std::string& other)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.is_regular_file() && entry.path().filename() != one
            && entry.path().filename() != other)
            files[entry.path().string()] = read_file(entry.path().string());
    return files;
}

// What one planted or left copy is, and what a start must do with it.
struct planted_case {
    const char* what;
    // Makes the folder's files from the whole copy `copy` of "doc" (torn
    // already); returns the copy's name now, or "" to skip the case.
    std::function<std::string(const std::string& copy)> plant;
    bool puts_back;        // "doc" holds the old document again
    bool copy_stays;       // the copy is left where it was
    bool told_left_alone;  // one notice names the copy (where the folder shows it)
};

void PrintTo(const planted_case& c, std::ostream* out)
{
    *out << c.what;
}

// A copy of the first form naming what `copy` names, holding `content`
// and the trailer that form gives old_document.
std::string first_form_copy(const std::string& copy, const std::string& content)
{
    std::string bytes = read_file(copy);
    std::size_t name_start = bytes.find('\n') + 1;
    std::string name_line = bytes.substr(name_start, bytes.find('\n', name_start) + 1 - name_start);
    return "tasknote rollback copy 1\n" + name_line + content
        + "\ntasknote copy end 00000000000000000044 4cd6927eb13120c6 0cafb2db3057c7f9 "
          "000000000a0de5ce\n";
}

// Made anew (a rename that changes only the letter case may keep the old
// name where names compare without regard to case).
std::string renamed(const std::string& copy, const std::string& new_name)
{
    std::string bytes = read_file(copy);
    fs::remove(copy);
    write_file(new_name, bytes);
    return new_name;
}

const planted_case planted_cases[] = {
    {"whole_copy_of_the_users_own", [](const std::string& copy) { return copy; }, true, false,
        false},
    {"copy_cut_short",
        [](const std::string& copy) {
            std::string bytes = read_file(copy);
            write_file(copy, bytes.substr(0, bytes.size() - 1));
            return copy;
        },
        false, false, false},
    // A copy of the first form, as earlier versions wrote it: the name
    // without the file's identity, and a trailer whose check (made apart
    // from the program, of old_document's 44 bytes) is of that form.
    {"copy_of_the_first_form",
        [](const std::string& copy) {
            write_file(copy, first_form_copy(copy, old_document));
            return copy;
        },
        true, false, false},
    {"copy_of_the_first_form_whose_content_is_not_its_trailers",
        [](const std::string& copy) {
            std::string other = old_document;
            other[other.size() - 3] = '6';
            write_file(copy, first_form_copy(copy, other));
            return copy;
        },
        false, false, false},
    // The second form's check is no longer made: such a copy, whole or
    // not, is neither used nor removed, and told.
    {"copy_of_the_second_form",
        [](const std::string& copy) {
            std::string bytes = read_file(copy);
            bytes.replace(bytes.find("copy 3\n"), 7, "copy 2\n");
            write_file(copy, bytes);
            return copy;
        },
        false, true, true},
    {"not_the_programs",
        [](const std::string& copy) {
            write_file(copy, old_document);
            return copy;
        },
        false, true, true},
    {"name_in_capitals",
        [](const std::string& copy) {
            return renamed(copy, ".TASKNOTE-COPY-" + copy.substr(std::strlen(kept_copy_prefix)));
        },
        false, true, false},
    {"name_not_of_the_copies_form",
        [](const std::string& copy) { return renamed(copy, ".tasknote-copy-notes"); }, false, true,
        true},
    {"a_symbolic_link_to_a_copy_outside",
        [](const std::string& copy) -> std::string {
            fs::rename(copy, "outside/copy");
            if (!make_symbolic_link(fs::absolute("outside/copy").string(), copy))
                return "";
            return copy;
        },
        false, true, true},
    {"names_a_file_that_does_not_exist",
        [](const std::string& copy) {
            write_file(copy, naming(read_file(copy), "doc", "gone"));
            return copy;
        },
        false, true, true},
    {"names_the_folders_lock",
        [](const std::string& copy) {
            write_file(".tasknote-lock", std::string(400, 'x'));
            write_file(copy, naming(read_file(copy), "doc", ".tasknote-lock"));
            return copy;
        },
        false, true, true},
    {"names_another_file_than_it_was_made_of",
        [](const std::string& copy) {
            fs::rename("doc", "doc-before");
            write_file("doc", torn_document);  // a new file of the same name
            return copy;
        },
        false, true, true},
    {"larger_than_the_file_could_be",
        [](const std::string& copy) {
            write_file("doc", "0");
            return copy;
        },
        false, true, true},
    {"names_a_symbolic_link_to_a_file_outside",
        [](const std::string& copy) -> std::string {
            fs::remove(copy);
            if (!make_symbolic_link(fs::absolute("outside/secret").string(), "notes"))
                return "";
            write_file("outside/secret", old_document);
            std::string through_the_link = copy_of("notes");
            write_file("outside/secret", secret);  // the user's file, changed since
            return through_the_link;
        },
        false, true, true},
};

class PlantedCopies : public ScratchProgram, public ::testing::WithParamInterface<planted_case> { };

TEST_P(PlantedCopies, OnlyTheUsersOwnCopyOfAFileOfTheFolderIsUsed)
{
    const planted_case& planted = GetParam();
    fs::create_directory("outside");
    write_file("outside/secret", secret);
    write_file("doc", old_document);
    std::string copy = copy_of("doc");
    write_file("doc", torn_document);
    copy = planted.plant(copy);
    if (copy.empty())
        GTEST_SKIP() << "the system does not let the test make a symbolic link";
    std::string doc_before = read_file("doc");
    std::string copy_before = read_file(copy);
    std::map<std::string, std::string> others
        = other_files("doc", fs::path(copy).filename().string());
    notices_taken();

    roll_back_unfinished_rewrites_near("doc");
    std::vector<file_notice> told = notices_taken();
    roll_back_unfinished_rewrites_near("doc");  // the next open tells nothing again

    EXPECT_EQ(read_file("doc"), planted.puts_back ? old_document : doc_before);
    EXPECT_EQ(read_file("outside/secret"), secret);
    for (const auto& [other, bytes] : others)
        EXPECT_EQ(read_file(other), bytes) << other << " changed";
    EXPECT_EQ(fs::exists(copy), planted.copy_stays);
    if (planted.copy_stays) {
        EXPECT_EQ(read_file(copy), copy_before);
    }
    EXPECT_EQ(told_as_rolled_back(told), planted.puts_back);
    if (planted.told_left_alone) {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, notice_copy_left_alone);
        EXPECT_NE(std::string(told[0].gbk_name).find(fs::path(copy).filename().string()),
            std::string::npos);
    }
    EXPECT_TRUE(notices_taken().empty());
    // A copy left alone is no unfinished save to the options either.
    file_reading reading;
    read_document_rows("doc", nullptr, reading);
    std::string problem = reading.problem != nullptr ? reading.problem : "";
    EXPECT_EQ(problem.find(fs::path(copy).filename().string()), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedCopies, ::testing::ValuesIn(planted_cases),
    [](const ::testing::TestParamInfo<planted_case>& info) { return info.param.what; });

// The options read a document as it is but see a copy that holds its old
// content: the document is held by an unfinished save, and stays as it is
// until the program or a save rolls it back.
TEST_F(PlantedCopies, TheOptionsSeeAnUnfinishedSaveAndRollNothingBack)
{
    write_file("doc", old_document);
    std::string copy = copy_of("doc");
    write_file("doc", torn_document);
    file_reading reading;
    read_document_rows("doc", nullptr, reading);
    EXPECT_TRUE(reading.found);
    ASSERT_NE(reading.problem, nullptr);
    EXPECT_NE(
        std::string(reading.problem).find(fs::path(copy).filename().string()), std::string::npos);
    EXPECT_EQ(read_file("doc"), torn_document);
    EXPECT_TRUE(fs::exists(copy));

    roll_back_unfinished_rewrites_near("doc");
    read_document_rows("doc", nullptr, reading);
    EXPECT_EQ(reading.problem, nullptr);
    EXPECT_EQ(read_file("doc"), old_document);
}

// ===== journals =====================================================================

// A rewrite that keeps the old content as a version writes it into a file
// of the versions folder and, beside the document, a journal naming it.
// Only a whole journal whose file is the one it was written with, holding
// what its trailer tells, puts the document back; a journal cut short
// goes with its file (the document was never touched); any other is left
// alone with its file, and told.
struct journal_case {
    const char* what;
    std::function<void(const std::string& journal, const std::string& content)> plant;
    bool puts_back;
    bool stays;  // the journal is left where it is, and its file with it
};

void PrintTo(const journal_case& c, std::ostream* out)
{
    *out << c.what;
}

void cut_last_byte(const std::string& file)
{
    std::string bytes = read_file(file);
    write_file(file, bytes.substr(0, bytes.size() - 1));
}

const journal_case journal_cases[] = {
    {"whole", [](const std::string&, const std::string&) {}, true, false},
    {"cut_short", [](const std::string& journal, const std::string&) { cut_last_byte(journal); },
        false, false},
    {"its_file_changed",
        [](const std::string&, const std::string& content) {
            std::string bytes = read_file(content);
            bytes[0] = '9';
            write_file(content, bytes);
        },
        false, true},
    {"its_file_cut_short",
        [](const std::string&, const std::string& content) { cut_last_byte(content); }, false,
        true},
    {"its_file_replaced_by_the_same_bytes",
        [](const std::string&, const std::string& content) {
            write_file(content + "-new", read_file(content));
            fs::rename(content + "-new", content);
        },
        false, true},
    {"its_file_gone", [](const std::string&, const std::string& content) { fs::remove(content); },
        false, true},
};

class PlantedJournals : public ScratchProgram,
                        public ::testing::WithParamInterface<journal_case> { };

TEST_P(PlantedJournals, OnlyAWholeJournalOfItsOwnFileIsUsed)
{
    write_file("doc", old_document);
    rollback_copy journal;
    ASSERT_EQ(write_rollback_journal(
                  journal, "doc", static_cast<long long>(torn_document.size()), 1000000000)
                  .problem,
        file_fine);
    keep_rollback_copy(journal);  // as a killed rewrite leaves it
    std::string content = journal.content_file;
    EXPECT_EQ(read_file(content), old_document);
    EXPECT_EQ(content.substr(content.rfind('/') + 1), journal.name) << "named as its journal";
    write_file("doc", torn_document);
    GetParam().plant(journal.name, content);
    bool content_there = fs::exists(content);
    std::string content_before = content_there ? read_file(content) : "";
    notices_taken();
    // The options see an unfinished save only where the journal is one to use.
    file_reading reading;
    read_document_rows("doc", nullptr, reading);
    std::string problem = reading.problem != nullptr ? reading.problem : "";
    EXPECT_EQ(problem.find(journal.name) != std::string::npos, GetParam().puts_back) << problem;

    roll_back_unfinished_rewrites_near("doc");
    std::vector<file_notice> told = notices_taken();

    EXPECT_EQ(read_file("doc"), GetParam().puts_back ? old_document : torn_document);
    EXPECT_EQ(fs::exists(journal.name), GetParam().stays);
    EXPECT_EQ(fs::exists(content), GetParam().stays && content_there);
    if (GetParam().stays && content_there) {
        EXPECT_EQ(read_file(content), content_before);
    }
    EXPECT_EQ(told_as_rolled_back(told), GetParam().puts_back);
    if (GetParam().stays) {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, notice_copy_left_alone);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedJournals, ::testing::ValuesIn(journal_cases),
    [](const ::testing::TestParamInfo<journal_case>& info) { return info.param.what; });

// A journal's file that no journal names (its save was killed before the
// journal was whole) is cleared by the next rewrite of the document; one
// whose journal is still there stays.
TEST_F(PlantedJournals, AFileNoJournalNamesIsClearedByTheNextRewrite)
{
    write_file("doc", old_document);
    long long size = static_cast<long long>(old_document.size());
    rollback_copy unnamed;
    rollback_copy named;
    ASSERT_EQ(write_rollback_journal(unnamed, "doc", size, 0).problem, file_fine);
    ASSERT_EQ(write_rollback_journal(named, "doc", size, 0).problem, file_fine);
    keep_rollback_copy(unnamed);
    keep_rollback_copy(named);
    fs::remove(unnamed.name);

    rollback_copy next;
    ASSERT_EQ(write_rollback_journal(next, "doc", size, 0).problem, file_fine);
    EXPECT_FALSE(fs::exists(unnamed.content_file));
    EXPECT_TRUE(fs::exists(named.content_file));
    remove_rollback_copy(next);
    EXPECT_FALSE(fs::exists(next.name));
    EXPECT_FALSE(fs::exists(next.content_file));
}

// ===== other users =================================================================

#ifndef _WIN32
constexpr int skipped = 77;

// The uid of a user made for the tests (useradd), or -1.
long test_user(const char* user)
{
    if (getpwnam(user) == nullptr) {
        std::string command = std::string("useradd --system --no-create-home --shell /bin/false ")
            + user + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return -1;
    }
    const passwd* entry = getpwnam(user);
    return entry != nullptr ? static_cast<long>(entry->pw_uid) : -1;
}

// Runs `step` in a child process as the user `uid` (or root with -1), in
// the test's directory; its status (0: every check held).
int as_user(long uid, const std::function<bool()>& step)
{
    pid_t child = fork();
    if (child == 0) {
        if (uid >= 0
            && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0
                || setuid(static_cast<uid_t>(uid)) != 0))
            _exit(skipped);
        _exit(step() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
#endif

class SharedFolder : public ScratchProgram {
protected:
    void arrange() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "files have no owner the program looks at on Windows";
#else
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root, to make two users and become each of them";
        alice = test_user("tasknote-alice");
        mallory = test_user("tasknote-mallory");
        if (alice < 0 || mallory < 0)
            GTEST_SKIP() << "useradd could not make the test's users";
        // A folder both may write, sticky as /tmp is: nobody removes another's file.
        ASSERT_EQ(chmod(directory.c_str(), 01777), 0);
        fs::create_directory("outside");
        ASSERT_EQ(chown("outside", static_cast<uid_t>(alice), static_cast<gid_t>(alice)), 0);
#endif
    }
    long alice = -1;
    long mallory = -1;
};

// Another user plants a copy naming a link to a file of yours outside the
// folder, one naming your document and one of their own file that you may
// write: your next start uses none, tells each once, and every file keeps
// its content.
TEST_F(SharedFolder, AnotherUsersPlantedCopiesAreNeverUsed)
{
#ifndef _WIN32
    ASSERT_EQ(as_user(alice,
                  [] {
                      write_file("outside/secret", secret);
                      write_file("doc", old_document);
                      return read_file("doc") == old_document;
                  }),
        0);
    int planted = as_user(mallory, [] {
        write_file("mine", "their text\r\n");
        std::string copy = copy_of("mine");
        std::string bytes = read_file(copy);
        fs::create_symlink(fs::absolute("outside/secret"), "notes");
        write_file(".tasknote-copy-9-9", naming(bytes, "mine", "notes"));
        write_file(".tasknote-copy-9-a", naming(bytes, "mine", "doc"));
        // Their own file, which you may write too.
        write_file(".tasknote-copy-9-b", bytes);
        write_file("mine", "their text, then yours\r\n");
        chmod("mine", 0666);
        fs::remove(copy);
        return fs::exists(".tasknote-copy-9-9");
    });
    if (planted == skipped)
        GTEST_SKIP() << "the system does not let the test become another user";
    ASSERT_EQ(planted, 0);
    int started = as_user(alice, [] {
        notices_taken();
        roll_back_unfinished_rewrites_near("doc");
        std::vector<file_notice> told = notices_taken();
        roll_back_unfinished_rewrites_near("doc");
        file_reading reading;
        read_document_rows("doc", nullptr, reading);
        bool held_as_unfinished = reading.problem != nullptr;
        return read_file("outside/secret") == secret && read_file("doc") == old_document
            && read_file("mine") == "their text, then yours\r\n" && told.size() == 3
            && !told_as_rolled_back(told) && notices_taken().empty() && !held_as_unfinished;
    });
    EXPECT_EQ(started, 0) << "a planted copy was used, or not told once";
    EXPECT_TRUE(fs::exists(".tasknote-copy-9-9"));
    EXPECT_TRUE(fs::exists(".tasknote-copy-9-a"));
#endif
}

// Root rolls back a copy only where the copy's owner owns the file: a
// user's copy of their own document, never another user's of root's list.
TEST_F(SharedFolder, RootUsesACopyOnlyWhereItsOwnerOwnsTheFile)
{
#ifndef _WIN32
    // Longer than the copy's content, so that only its owner keeps it.
    const std::string list = "2\r\ndoc\r\n" + std::string(90, 'l') + "\r\n";
    write_file("list.txt", list);
    ASSERT_EQ(as_user(alice,
                  [] {
                      write_file("doc", old_document);
                      std::string copy = copy_of("doc");
                      write_file("doc", torn_document);
                      write_file("list.txt.bytes", naming(read_file(copy), "doc", "list.txt"));
                      return fs::exists(copy);
                  }),
        0);
    // Alice's copy naming root's list, planted beside her own.
    ASSERT_EQ(as_user(alice,
                  [] {
                      write_file(".tasknote-copy-7-7", read_file("list.txt.bytes"));
                      return true;
                  }),
        0);
    notices_taken();
    roll_back_unfinished_rewrites_near("doc");
    EXPECT_EQ(read_file("doc"), old_document);
    EXPECT_EQ(read_file("list.txt"), list);
    EXPECT_TRUE(fs::exists(".tasknote-copy-7-7"));
#endif
}

// Root puts a document back from a journal only where the journal's
// content file is the journal's owner's too.
TEST_F(SharedFolder, RootUsesAJournalOnlyWhereItsOwnerOwnsItsFile)
{
#ifndef _WIN32
    ASSERT_EQ(as_user(alice,
                  [] {
                      write_file("doc", old_document);
                      rollback_copy journal;
                      bool written = write_rollback_journal(journal, "doc",
                                         static_cast<long long>(torn_document.size()), 0)
                                         .problem
                          == file_fine;
                      keep_rollback_copy(journal);
                      write_file("doc", torn_document);
                      write_file("content-name", journal.content_file);
                      return written;
                  }),
        0);
    std::string content = read_file("content-name");
    ASSERT_EQ(chown(content.c_str(), static_cast<uid_t>(mallory), static_cast<gid_t>(mallory)), 0);
    roll_back_unfinished_rewrites_near("doc");
    EXPECT_EQ(read_file("doc"), torn_document) << "put back from another user's file";
    ASSERT_EQ(chown(content.c_str(), static_cast<uid_t>(alice), static_cast<gid_t>(alice)), 0);
    roll_back_unfinished_rewrites_near("doc");
    EXPECT_EQ(read_file("doc"), old_document);
    EXPECT_FALSE(fs::exists(content));
#endif
}

}  // namespace
