// The versions a document's saves keep: every save that replaces the file
// keeps what it replaced, the newest 20 stay, nothing but the program's own
// versions is ever removed, a version is the old file itself where a rename
// replaces it, and a save that cannot keep one still saves. A restore is a
// save like the others: refused for a held document or version, and for a
// document another program changed meanwhile.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "document_history.h"
#include "document_versions.h"
#include "faulty_file_platform.h"
#include "file_platform.h"
#include "file_readings.h"
#include "file_replacement.h"
#include "file_situations.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

const std::string folder = std::string(history_folder) + "/doc";
const std::string records = folder + "/versions.rows";

// The document with one row named `row`.
std::string document_with(const std::string& row)
{
    return "1\r\n0\r\n" + row + "\r\nb\r\nc\r\n";
}

std::string version_file(long long number)
{
    return folder + "/version-" + std::to_string(number);
}

std::vector<long long> version_numbers()
{
    version_list list;
    list_versions("doc", list);
    std::vector<long long> numbers;
    for (int i = 0; i < list.count; i++)
        numbers.push_back(list.versions[i].number);
    return numbers;
}

std::vector<long long> numbers_from(long long first, long long last)
{
    std::vector<long long> numbers;
    for (long long number = first; number <= last; number++)
        numbers.push_back(number);
    return numbers;
}

// A save of the file layer: `bytes` in place of "doc", keeping a version.
file_replacement save_of(const std::string& bytes)
{
    file_replacement save;
    begin_replacement(save, "doc");
    keep_replaced_version(save, "doc");
    replacement_write(save, bytes.c_str());
    finish_replacement(save);
    return save;
}

class History : public ScratchProgram {
protected:
    // Loads "doc" and names its row `row` for the next save.
    void load_and_name_row(const std::string& row)
    {
        forget_files();
        put_word(txtname, sizeof txtname, "doc");
        init_txt(1);
        std::strcpy(name[1], row.c_str());
    }
};

TEST_F(History, EverySaveKeepsWhatItReplacedAndTheNewest20Stay)
{
    write_file("doc", document_with("r0"));
    // What is not one of the program's versions stays, in the folder and
    // beside it.
    fs::create_directories(folder);
    fs::create_directories(std::string(history_folder) + "/other");
    const std::vector<std::string> foreign = {folder + "/notes.txt", folder + "/version-07",
        folder + "/version-x", std::string(history_folder) + "/other/version-1"};
    for (const std::string& name : foreign)
        write_file(name, "not the program's");

    load_and_name_row("r1");
    for (int i = 1; i <= 25; i++) {
        std::string replaced_identity = file_identity("doc");
        std::strcpy(name[1], ("r" + std::to_string(i)).c_str());
        ASSERT_TRUE(end());
        // The version is the replaced file itself, under a second name.
        EXPECT_EQ(file_identity(version_file(i)), replaced_identity) << "save " << i;
    }
    EXPECT_EQ(read_file("doc"), document_with("r25"));
    EXPECT_EQ(version_numbers(), numbers_from(6, 25));
    for (int i = 6; i <= 25; i++)
        EXPECT_EQ(read_file(version_file(i)), document_with("r" + std::to_string(i - 1)));
    for (int i = 1; i <= 5; i++)
        EXPECT_FALSE(fs::exists(version_file(i)));
    long long rows = 0;
    EXPECT_TRUE(recorded_rows(version_file(6).c_str(), &rows));
    for (const std::string& name : foreign)
        EXPECT_EQ(read_file(name), "not the program's") << name;
    // A new document's first save replaces nothing: no version.
    put_word(txtname, sizeof txtname, "fresh");
    ASSERT_TRUE(end());
    EXPECT_FALSE(fs::exists(std::string(history_folder) + "/fresh"));
}

// Edits left unsaved are kept as unsaved versions numbered with the saved
// ones: the newest 5 stay, and they never push a saved one out. Nothing is
// kept when nothing changed, and the document's file is never touched.
TEST_F(History, UnsavedVersionsStayApartFromTheSavedOnes)
{
    write_file("doc", document_with("r0"));
    load_and_name_row("r1");
    for (int i = 1; i <= 22; i++) {
        std::strcpy(name[1], ("r" + std::to_string(i)).c_str());
        ASSERT_TRUE(end());
    }
    const std::string saved = read_file("doc");
    for (int i = 1; i <= 7; i++) {
        load_and_name_row("u" + std::to_string(i));
        keep_unsaved_edits();
        keep_unsaved_edits();  // once only
    }
    load_and_name_row("r22");  // as the file holds it: nothing to keep
    keep_unsaved_edits();
    EXPECT_EQ(read_file("doc"), saved);
    std::vector<long long> kept = numbers_from(3, 22);
    for (long long number : numbers_from(25, 29))
        kept.push_back(number);
    EXPECT_EQ(version_numbers(), kept);
    // Each open after a keep named it, and it lost its "-untold".
    EXPECT_EQ(read_file(folder + "/unsaved-29"), document_with("u7"));
    EXPECT_EQ(read_file(folder + "/unsaved-25"), document_with("u3"));
    EXPECT_FALSE(fs::exists(folder + "/unsaved-29-untold"));
    EXPECT_FALSE(fs::exists(folder + "/unsaved-24"));
    // The next save's version comes after them all.
    std::strcpy(name[1], "r23");
    ASSERT_TRUE(end());
    EXPECT_EQ(read_file(version_file(30)), saved);
}

// Where the old file cannot become the version by a second name, the
// version is a copy with the old content and the old file's time.
struct copied_case {
    const char* what;
    bool second_name;  // the document has another hard link: rewritten in place
    bool links_fail;
};

void PrintTo(const copied_case& c, std::ostream* out)
{
    *out << c.what;
}

class CopiedVersions : public History, public ::testing::WithParamInterface<copied_case> { };

TEST_P(CopiedVersions, HoldTheOldContentItsTimeAndItsMode)
{
    write_file("doc", document_with("old"));
#ifndef _WIN32
    fs::permissions("doc", fs::perms(0640));
#endif
    if (GetParam().second_name)
        fs::create_hard_link("doc", "other-name");
    fs::file_time_type old_time = fs::last_write_time("doc") - std::chrono::hours(30);
    fs::last_write_time("doc", old_time);
    file_status old_status{};
    ASSERT_EQ(platform_calls().status_of("doc", &old_status).problem, file_fine);
    std::string old_identity = file_identity("doc");

    if (GetParam().links_fail) {
        file_faults faults;
        faults.fail_link = true;
        arm_file_faults(faults);
    }
    file_replacement save = save_of(document_with("new"));
    disarm_file_faults();

    EXPECT_EQ(save.version_outcome.problem, file_fine);
    EXPECT_EQ(read_file("doc"), document_with("new"));
    if (GetParam().second_name) {
        EXPECT_EQ(read_file("other-name"), document_with("new"));
    }
    ASSERT_EQ(version_numbers(), std::vector<long long>{1});
    EXPECT_EQ(read_file(version_file(1)), document_with("old"));
    EXPECT_NE(file_identity(version_file(1)), old_identity) << "a copy";
    version_list list;
    list_versions("doc", list);
    EXPECT_EQ(list.versions[0].modified, old_status.modified);
    EXPECT_EQ(permission_bits(version_file(1)), old_status.mode);
    // No temporary of the copy stays.
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"version-1"}));
}

// The disk fills up while the old content is copied: the save goes
// through, says that no version was kept, and no short copy becomes one.
TEST_P(CopiedVersions, OnAFullDiskNeverBecomeAShortVersion)
{
    std::string old_document = "40\r\n0\r\n";
    for (int i = 0; i < 40; i++)
        old_document += "row" + std::to_string(i) + "\r\n" + std::string(200, 'x') + "\r\nc\r\n";
    write_file("doc", old_document);
    if (GetParam().second_name)
        fs::create_hard_link("doc", "other-name");
    file_faults faults;
    faults.fail_link = GetParam().links_fail;
    faults.full_folder = folder.c_str();
    faults.full_folder_room = 5000;
    fs::create_directories(folder);
    arm_file_faults(faults);
    file_replacement save = save_of(document_with("new"));
    disarm_file_faults();

    EXPECT_EQ(save.outcome.problem, file_fine);
    EXPECT_EQ(read_file("doc"), document_with("new"));
    EXPECT_EQ(save.version_outcome.problem, file_disk_full);
    EXPECT_TRUE(version_numbers().empty());
    EXPECT_TRUE(files_in(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CopiedVersions,
    ::testing::Values(copied_case{"a file system without links", false, true},
        copied_case{"a document rewritten in place", true, false}),
    [](const ::testing::TestParamInfo<copied_case>& info) {
        std::string name = info.param.what;
        for (char& character : name)
            if (!std::isalnum(static_cast<unsigned char>(character)))
                character = '_';
        return name;
    });

TEST_F(History, ASaveThatCannotKeepAVersionStillSavesAndSaysWhy)
{
    write_file("doc", document_with("old"));
    write_file(history_folder, "a file where the folder would be");
    file_replacement save = save_of(document_with("new"));
    EXPECT_EQ(save.outcome.problem, file_fine);
    EXPECT_EQ(read_file("doc"), document_with("new"));
    EXPECT_NE(save.version_outcome.problem, file_fine);
    EXPECT_EQ(read_file(history_folder), "a file where the folder would be");
}

TEST_F(History, AFolderThatIsALinkIsNotFollowed)
{
    write_file("doc", document_with("old"));
    fs::create_directories(history_folder);
    fs::create_directory("elsewhere");
    if (!make_symbolic_link(fs::absolute("elsewhere").string(), folder))
        GTEST_SKIP() << "the system does not let the test make symbolic links";
    file_replacement save = save_of(document_with("new"));
    EXPECT_EQ(read_file("doc"), document_with("new"));
    EXPECT_NE(save.version_outcome.problem, file_fine);
    EXPECT_TRUE(fs::is_empty("elsewhere"));
}

TEST_F(History, ASaveThatFailsKeepsNoVersion)
{
    write_file("doc", document_with("old"));
    arm_file_faults(failing(&file_faults::fail_replace));
    file_replacement save = save_of(document_with("new"));
    disarm_file_faults();
    EXPECT_NE(save.outcome.problem, file_fine);
    EXPECT_EQ(read_file("doc"), document_with("old"));
    EXPECT_TRUE(version_numbers().empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

// What the program did not write is no version, whatever its name: not a
// symbolic link (to a file outside, say), nor a folder where the next
// version would go, nor the one number no version can follow. None of them
// stops the versions, is listed, restored or removed.
TEST_F(History, OnlyRegularFilesOfTheFormAreVersions)
{
    write_file("doc", document_with("r0"));
    write_file("outside", "not a version");
    fs::create_directories(version_file(1));
    write_file(version_file(999999999999999), document_with("planted"));
    bool linked = make_symbolic_link(fs::absolute("outside").string(), version_file(8));
    load_and_name_row("r1");
    ASSERT_TRUE(end());
    std::strcpy(name[1], "r2");
    ASSERT_TRUE(end());

    EXPECT_EQ(version_numbers(), (std::vector<long long>{2, 3}));
    EXPECT_EQ(read_file(version_file(2)), document_with("r0"));
    EXPECT_EQ(read_file(version_file(3)), document_with("r1"));
    for (long long planted : {8LL, 999999999999999LL}) {
        restore_report report;
        restore_version("doc", planted, report);
        EXPECT_EQ(report.result, restore_no_such_version) << planted;
    }
    EXPECT_EQ(read_file("doc"), document_with("r2"));
    EXPECT_EQ(read_file("outside"), "not a version");
    EXPECT_TRUE(fs::is_directory(version_file(1)));
    EXPECT_EQ(read_file(version_file(999999999999999)), document_with("planted"));
    if (linked) {
        EXPECT_TRUE(is_symbolic_link(version_file(8)));
    }
}

// A save ended between keeping the old content as a second name of the
// document in the history and replacing the document leaves the newest
// version the document itself. The next save keeps what that version
// holds: it parts the two, renamed over or rewritten in place, and keeps
// no second version of the same content.
class VersionSharingTheDocument : public History, public ::testing::WithParamInterface<bool> { };

TEST_P(VersionSharingTheDocument, IsNotRewrittenByTheNextSave)
{
    bool second_name = GetParam();
    write_file("doc", document_with("old"));
    if (second_name)
        fs::create_hard_link("doc", "other-name");
    load_and_name_row("new");
    fs::create_directories(folder);
    fs::create_hard_link("doc", version_file(1));  // by another instance's save
    ASSERT_TRUE(end());

    EXPECT_EQ(read_file("doc"), document_with("new"));
    EXPECT_EQ(version_numbers(), std::vector<long long>{1});
    EXPECT_EQ(read_file(version_file(1)), document_with("old"));
    EXPECT_NE(file_identity(version_file(1)), file_identity("doc"));
    if (second_name) {
        EXPECT_EQ(file_identity("other-name"), file_identity("doc"));
    }
    // No second version; beside it the record of the rows saved.
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"version-1", "current.rows"}));
    // And the saves after it go on as ever.
    std::strcpy(name[1], "newer");
    ASSERT_TRUE(end());
    EXPECT_EQ(version_numbers(), (std::vector<long long>{1, 2}));
    EXPECT_EQ(read_file(version_file(1)), document_with("old"));
    EXPECT_EQ(read_file(version_file(2)), document_with("new"));
}

// Opening the document parts them at once: another program that writes the
// document in place before the next save changes no version.
TEST_F(History, OpeningADocumentPartsTheVersionItShares)
{
    write_file("doc", document_with("old"));
    fs::create_directories(folder);
    fs::create_hard_link("doc", version_file(1));
    std::string identity = file_identity("doc");
    load_and_name_row("new");
    EXPECT_EQ(file_identity("doc"), identity) << "the document stays the file it was";
    EXPECT_NE(file_identity(version_file(1)), identity);
    EXPECT_EQ(link_count("doc"), 1u);
    std::ofstream(fs::u8path("doc"), std::ios::binary | std::ios::in) << "2";
    EXPECT_EQ(read_file(version_file(1)), document_with("old"));
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"version-1"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionSharingTheDocument, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) {
        return info.param ? "with_a_second_name_rewritten_in_place" : "renamed_over";
    });

// --- restore ----------------------------------------------------------------

class Restore : public History {
protected:
    // "doc" saved twice: version 1 holds r0, version 2 r1, the document r2.
    void arrange() override
    {
        write_file("doc", document_with("r0"));
        save_of(document_with("r1"));
        save_of(document_with("r2"));
        ASSERT_EQ(version_numbers(), (std::vector<long long>{1, 2}));
    }
};

TEST_F(Restore, PutsTheVersionBackAndKeepsWhatItReplaced)
{
    restore_report report;
    restore_version("doc", 1, report);
    ASSERT_EQ(report.result, restore_done) << report.reason;
    EXPECT_EQ(report.number, 1);
    EXPECT_EQ(read_file("doc"), document_with("r0"));
    EXPECT_EQ(version_numbers(), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(read_file(version_file(3)), document_with("r2"));
    // Without a number, the newest.
    restore_version("doc", 0, report);
    ASSERT_EQ(report.result, restore_done) << report.reason;
    EXPECT_EQ(report.number, 3);
    EXPECT_EQ(read_file("doc"), document_with("r2"));
}

// A restore knows the document it replaces from the record of the save
// that wrote it, but only while the file is that one: another program's
// document that does not read whole is still refused.
TEST_F(Restore, TakesTheRecordOfTheLastSaveOnlyForTheFileItWrote)
{
    restore_report report;
    restore_version("doc", 1, report);  // version 3 has the rows it read
    ASSERT_EQ(report.result, restore_done) << report.reason;
    EXPECT_FALSE(fs::exists(folder + "/current.rows"));  // version 1 has none
    restore_version("doc", 3, report);
    ASSERT_EQ(report.result, restore_done) << report.reason;
    ASSERT_TRUE(fs::exists(folder + "/current.rows"));
    restore_version("doc", 2, report);  // the record of the restore's own file
    ASSERT_EQ(report.result, restore_done) << report.reason;
    EXPECT_EQ(read_file("doc"), document_with("r1"));
    long long rows = 0;
    ASSERT_TRUE(recorded_rows(version_file(5).c_str(), &rows));
    EXPECT_EQ(rows, 1);

    const std::string held = "1\r\n0\r\nonly-a-name\r\n";
    write_file("doc", held);
    restore_version("doc", 1, report);
    EXPECT_EQ(report.result, restore_document_held);
    EXPECT_EQ(read_file("doc"), held);
}

const std::string other_writers = document_with("theirs");

TEST_F(Restore, IsRefusedWhenTheDocumentChangesMeanwhile)
{
    // Another program writes the document after the restore read it, while
    // the restore writes its new content.
    file_faults faults;
    faults.before_write = [](long) { write_file("doc", other_writers); };
    arm_file_faults(faults);
    restore_report report;
    restore_version("doc", 1, report);
    disarm_file_faults();
    EXPECT_EQ(report.result, restore_failed);
    EXPECT_STREQ(report.reason, "文件已被其他程序修改");
    EXPECT_EQ(read_file("doc"), other_writers);
    EXPECT_EQ(version_numbers(), (std::vector<long long>{1, 2}));
}

struct refused_case {
    const char* what;
    long long number;
    restore_result result;
    const char* document;   // written over "doc" first, when not null
    const char* version_1;  // written over version 1 first, when not null
};

void PrintTo(const refused_case& c, std::ostream* out)
{
    *out << c.what;
}

class RefusedRestores : public Restore, public ::testing::WithParamInterface<refused_case> { };

TEST_P(RefusedRestores, LeaveEveryFileAsItWas)
{
    const refused_case& refused = GetParam();
    if (refused.document != nullptr)
        write_file("doc", refused.document);
    if (refused.version_1 != nullptr)
        write_file(version_file(1), refused.version_1);
    std::string document = read_file("doc");
    restore_report report;
    restore_version("doc", refused.number, report);
    EXPECT_EQ(report.result, refused.result);
    EXPECT_EQ(read_file("doc"), document);
    EXPECT_EQ(version_numbers(), (std::vector<long long>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRestores,
    ::testing::Values(refused_case{"no_such_version", 7, restore_no_such_version, nullptr, nullptr},
        refused_case{
            "held_document", 1, restore_document_held, "1\r\n0\r\nonly-a-name\r\n", nullptr},
        refused_case{
            "held_version", 1, restore_version_held, nullptr, "2\r\n0\r\na\r\nb\r\nc\r\nd\r\n"}),
    [](const ::testing::TestParamInfo<refused_case>& info) { return info.param.what; });

// A version whose rows the save knew has them in a record beside it, which
// --history takes instead of reading the version, but only while the
// version's file is the one the record was made of.
long long rows_shown(long long number)
{
    static long long rows;
    static long long wanted;
    rows = -1;
    wanted = number;
    read_versions("doc", [](const version_reading& version) {
        if (version.number == wanted)
            rows = version.problem == nullptr ? version.rows : -2;
    });
    return rows;
}

long long counted;

long long count_rows(const std::string& file_name, file_reading& reading)
{
    counted = 0;
    read_document_rows(
        file_name.c_str(), [](const char*, const char*, const char*) { counted++; }, reading);
    return reading.problem == nullptr ? counted : -2;
}

std::string rows_document(int rows)
{
    std::string bytes = std::to_string(rows) + "\r\n0\r\n";
    for (int i = 0; i < rows; i++)
        bytes += "n" + std::to_string(i) + "\r\nd\r\nr\r\n";
    return bytes;
}

TEST_F(History, AVersionsRecordOfItsRowsHoldsOnlyForItsOwnFile)
{
    write_file("doc", rows_document(3));
    load_and_name_row("r1");
    ASSERT_TRUE(end());  // Ctrl+S knows the 3 rows it replaces
    long long rows = 0;
    ASSERT_TRUE(recorded_rows(version_file(1).c_str(), &rows));
    EXPECT_EQ(rows, 3);
    save_of(rows_document(5));  // knows nothing of what it replaces: no record
    EXPECT_FALSE(recorded_rows(version_file(2).c_str(), &rows));
    EXPECT_EQ(rows_shown(2), 3);  // read instead
    restore_report report;
    restore_version("doc", 1, report);  // reads the 5 rows it replaces
    ASSERT_EQ(report.result, restore_done) << report.reason;
    ASSERT_TRUE(recorded_rows(version_file(3).c_str(), &rows));
    EXPECT_EQ(rows, 5);

    // A version changed after it was kept is read again: its record no
    // longer matches it.
    struct change {
        const char* what;
        void (*make)(const std::string& version);
    };
    const change changes[] = {
        {"a row more", [](const std::string& version) { write_file(version, rows_document(4)); }},
        {"another file of the same size and time in its place",
            [](const std::string& version) {
                auto time = fs::last_write_time(version);
                std::string bytes = read_file(version);
                bytes[bytes.size() - 3] = 'x';  // the last remark's last byte
                write_file(version + ".new", bytes);
                fs::last_write_time(version + ".new", time);
                fs::rename(version + ".new", version);
            }},
        {"its record cut short",
            [](const std::string&) {
                std::string bytes = read_file(records);
                write_file(records, bytes.substr(0, bytes.size() - 3));  // its line is the last
            }},
        {"its record written for another file",
            [](const std::string& version) {
                std::string bytes = read_file(records);
                std::size_t three = bytes.find("version-3 ") + 9;
                std::string of_three = bytes.substr(three, bytes.find("\r\n", three) + 2 - three);
                write_file(records, fs::path(version).filename().string() + of_three);
            }},
    };
    write_file("doc", rows_document(3));
    for (const change& each : changes) {
        load_and_name_row("r");
        ASSERT_TRUE(end());
        long long newest = version_numbers().back();
        std::string version = version_file(newest);
        ASSERT_TRUE(recorded_rows(version.c_str(), &rows)) << each.what;
        each.make(version);
        EXPECT_FALSE(recorded_rows(version.c_str(), &rows)) << each.what;
        file_reading reading{};
        EXPECT_EQ(rows_shown(newest), count_rows(version, reading)) << each.what;
    }

    // Edits left unsaved are kept with their rows, those past 99 too, and
    // the record stays the version's once it is told.
    write_file("doc", rows_document(150));
    load_and_name_row("edited");
    keep_unsaved_edits();
    version_list list;
    list_versions("doc", list);
    ASSERT_TRUE(list.count > 0 && list.versions[list.count - 1].unsaved);
    const document_version& unsaved = list.versions[list.count - 1];
    ASSERT_TRUE(recorded_rows(unsaved.file_name, &rows));
    EXPECT_EQ(rows, 150);
    mark_version_told(unsaved);
    list_versions("doc", list);
    ASSERT_TRUE(recorded_rows(list.versions[list.count - 1].file_name, &rows));
    EXPECT_EQ(rows, 150);
}

// The records of a folder's versions are lines of one file, the oldest
// making room for new ones: after many saves each version kept still tells
// its own rows, and no file of a record of one version is made.
TEST_F(History, TheRecordsOfAFullHistoryTellEachVersionsOwnRows)
{
    const int saves = kept_versions + 60;  // more lines than the file holds
    for (int rows = 1; rows <= saves; rows++) {
        write_file("doc", rows_document(rows));
        load_and_name_row("n0");
        ASSERT_TRUE(end());  // keeps the `rows` rows it replaces
    }
    EXPECT_EQ(version_numbers(), numbers_from(saves - kept_versions + 1, saves));
    for (long long number = saves - kept_versions + 1; number <= saves; number++) {
        long long rows = 0;
        ASSERT_TRUE(recorded_rows(version_file(number).c_str(), &rows)) << "version " << number;
        EXPECT_EQ(rows, number) << "version " << number;
    }
    EXPECT_LT(fs::file_size(records), 4096u);
    for (const std::string& name : files_in(folder))
        EXPECT_TRUE(name.rfind("version-", 0) == 0
                ? name.find('.') == std::string::npos
                : name == "versions.rows" || name == "current.rows" || name == "spare")
            << name;
}

// A full history has a spare, an old version that a save writes its new
// content over: the document then holds the new content exactly, however
// much longer the spare was, also where it is rewritten in place at once
// (it has a second name, and rows past the tables the save copies; the
// rows in the tables take more than one of the save's writes).
TEST_F(History, ASaveOverTheSpareHoldsExactlyTheNewContent)
{
    std::string first = "150\r\n0\r\n";
    for (int i = 0; i < 150; i++)
        first += "n" + std::to_string(i) + "\r\n" + std::string(60, 'd') + "\r\nr\r\n";
    for (bool second_name : {false, true}) {
        SCOPED_TRACE(second_name ? "with a second name" : "renamed over");
        fs::remove_all(history_folder);
        fs::remove("doc-second");
        const std::string long_name = "a-first-row-name-longer-than-the-last";
        write_file("doc", first);
        if (second_name)
            fs::create_hard_link("doc", "doc-second");
        for (int i = 0; i <= kept_versions; i++) {
            load_and_name_row(long_name + std::to_string(i));
            ASSERT_TRUE(end());
        }
        ASSERT_TRUE(fs::exists(folder + "/spare"));
        load_and_name_row("x");
        ASSERT_TRUE(end());
        std::string expected = first;
        expected.replace(expected.find("n0\r\n"), 2, "x");
        EXPECT_TRUE(file_holds("doc", expected));
        if (second_name) {
            EXPECT_TRUE(file_holds("doc-second", expected));
        }
    }
}

// A spare that shares its file with another name (a power cut can leave
// the document's file under the spare's name) is never written over: the
// save makes a file of its own, and every version keeps what it held.
TEST_F(History, ASpareThatSharesItsFileIsNeverWrittenOver)
{
    for (const char* shared : {"version-1", "doc"}) {
        SCOPED_TRACE(shared);
        fs::remove_all(history_folder);
        write_file("doc", document_with("r0"));
        load_and_name_row("r1");
        ASSERT_TRUE(end());  // version 1 holds r0
        std::string file = std::strcmp(shared, "doc") == 0 ? "doc" : version_file(1);
        fs::create_hard_link(file, folder + "/spare");
        load_and_name_row("r2");
        ASSERT_TRUE(end());
        EXPECT_EQ(read_file("doc"), document_with("r2"));
        EXPECT_EQ(read_file(version_file(1)), document_with("r0"));
        EXPECT_EQ(read_file(version_file(2)), document_with("r1"));
        EXPECT_FALSE(fs::exists(folder + "/spare"));
    }
}

TEST_F(History, ARestoreWithoutVersionsSaysSo)
{
    write_file("doc", document_with("r0"));
    restore_report report;
    restore_version("doc", 0, report);
    EXPECT_EQ(report.result, restore_no_versions);
    EXPECT_EQ(read_file("doc"), document_with("r0"));
}

}  // namespace
