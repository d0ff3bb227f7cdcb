// Every save the program makes, stopped at each of its steps by a kill and
// by a power cut (the crash platform behind the file seam drops what was
// not synced), then a start in the folder: the document and the list hold
// their old or their new content, whole; every version holds what it was
// kept with; and the next save keeps all of that true. This is what guards
// the order of the syncs: a sync left out shows here as a file torn or lost.
//
// A save path is a row of the table below: what is there before, the save
// itself, and the files it may change.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "crash_file_platform.h"
#include "document_edits.h"
#include "document_history.h"
#include "document_versions.h"
#include "faulty_file_platform.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

const char missing[] = "(no file)";

std::string content_or_missing(const std::string& name)
{
    return fs::exists(fs::u8path(name)) ? read_file(name) : missing;
}

void open_document(const char* document)
{
    forget_files();
    put_word(txtname, sizeof txtname, document);
    init_txt(1);
}

// The files of one save path as they are before and after it.
struct files_now {
    std::map<std::string, std::string> content;  // of the files the save may change
    std::map<long long, std::string> versions;   // of "doc"
};

struct save_path {
    const char* what;
    bool second_names;   // "doc" and list.txt have a second name: rewritten in place
    bool without_links;  // the file system has no hard links
    bool first_save;     // of "doc": no version yet, nor a folder for them
    bool (*save)();      // true when it went through
    bool keeps_version;  // of "doc"
    // "doc" has rows past the 99 the tables hold, which the save copies
    // from the file (where it is rewritten in place, from its rollback
    // copy, as it writes the file itself); its last row without a line end.
    bool rows_past_the_tables = false;
    bool last_line_open = false;
    const char* changed_to = "changed";  // the first row's name after the save
    // "doc" was saved often enough that its versions folder holds the
    // newest kept_versions and a spare, which the save writes over.
    bool full_history = false;
};

const std::vector<std::string> watched = {"doc", "list.txt", "fresh"};

files_now files_as_they_are()
{
    files_now now;
    for (const std::string& name : watched)
        now.content[name] = content_or_missing(name);
    version_list list;
    list_versions("doc", list);
    for (int i = 0; i < list.count; i++)
        now.versions[list.versions[i].number] = read_file(list.versions[i].file_name);
    return now;
}

// "doc" saved once (version 1 holds its first content, unless this is its
// first save) and listed, and a change to it and to the list in the tables.
std::string first_content(const save_path& path)
{
    if (!path.rows_past_the_tables)
        return "1\r\n0\r\nfirst\r\nb\r\nc\r\n";
    std::string content = "101\r\n0\r\nfirst\r\nb\r\nc\r\n";
    for (int row = 2; row <= 101; row++)
        content += "row" + std::to_string(row) + "\r\nb\r\nc\r\n";
    if (path.last_line_open)
        content.resize(content.size() - 2);
    return content;
}

void lay_out(const save_path& path)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path()))
        fs::remove_all(entry.path());
    reset_program_state();
    write_file("doc", first_content(path));
    lists = 1;
    put_word(list_name[1], sizeof list_name[1], "doc");
    ASSERT_EQ(end_list(0), list_written);
    if (path.second_names) {
        fs::create_hard_link("doc", "doc-second-name");
        fs::create_hard_link("list.txt", "list-second-name");
    }
    if (!path.first_save) {
        open_document("doc");
        std::strcpy(name[1], "saved");
        ASSERT_TRUE(end());
    }
    if (path.full_history) {
        // Versions 2 to kept_versions of their own, and a spare longer than
        // what the save writes over it.
        for (int number = 2; number <= kept_versions; number++)
            write_file(std::string(history_folder) + "/doc/version-" + std::to_string(number),
                "1\r\n0\r\nversion" + std::to_string(number) + "\r\nb\r\nc\r\n");
        char spare[file_system_name_size];
        ASSERT_TRUE(spare_file("doc", spare));
        write_file(spare, first_content(path) + std::string(5000, 'x'));
    }
    read_list(nullptr);
    open_document("doc");
    std::strcpy(name[1], path.changed_to);
    lists = 2;
    put_word(list_name[2], sizeof list_name[2], "added");
}

bool document_save()
{
    return end();
}

bool list_write()
{
    return end_list(0) == list_written;
}

bool version_restore()
{
    restore_report report;
    restore_version("doc", 1, report);
    return report.result == restore_done;
}

bool new_document()
{
    return create_document("fresh") == new_document_created;
}

// The command line's edits of "doc".
bool edited(const document_edit& edit)
{
    edit_report report;
    edit_document("doc", edit, report);
    return report.result == edit_done;
}

bool row_added()
{
    return edited(document_edit{edit_append, 0, 0, {"added", "d", "r"}, nullptr, -1});
}

bool cell_set()
{
    return edited(document_edit{edit_set_cell, 1, 1, {"", "set", ""}, nullptr, -1});
}

bool row_deleted()
{
    return edited(document_edit{edit_delete_row, 1, 0, {}, nullptr, -1});
}

int imported_rows_left;

bool next_imported_row(const char* cells[3], bool*)
{
    static const char* const row[3] = {"imported", "d", "r"};
    for (int i = 0; i < 3; i++)
        cells[i] = row[i];
    return imported_rows_left-- > 0;
}

bool rows_imported()
{
    imported_rows_left = 2;
    return edited(document_edit{edit_replace_rows, 2, 0, {}, next_imported_row, 3});
}

const save_path paths[] = {
    {"document_renamed_over_version_linked", false, false, false, document_save, true},
    {"document_renamed_over_version_copied", false, true, false, document_save, true},
    {"document_rewritten_in_place", true, false, false, document_save, true},
    {"document_of_many_rows_rewritten_in_place", true, false, false, document_save, true, true},
    {"document_of_many_rows_rewritten_shorter", true, false, false, document_save, true, true,
        false, "s"},
    {"document_of_many_rows_ending_in_a_word_rewritten", true, false, true, document_save, true,
        true, true, "s"},
    {"document_first_version", false, false, true, document_save, true},
    {"document_written_over_the_longer_spare", false, false, false, document_save, true, false,
        false, "s", true},
    {"document_of_many_rows_rewritten_in_place_from_the_spare", true, false, false, document_save,
        true, true, false, "s", true},
    {"restore_of_a_version", false, false, false, version_restore, true},
    {"list_renamed_over", false, false, false, list_write, false},
    {"list_rewritten_in_place", true, false, false, list_write, false},
    {"new_document", false, false, false, new_document, false},
    {"row_added_from_the_command_line", false, false, false, row_added, true},
    {"cell_set_from_the_command_line_in_place", true, false, false, cell_set, true},
    {"row_deleted_from_the_command_line", false, false, false, row_deleted, true},
    {"rows_imported", false, true, false, rows_imported, true},
    {"row_added_over_the_longer_spare", false, false, false, row_added, true, false, false,
        "changed", true},
    {"row_deleted_over_the_longer_spare", false, false, false, row_deleted, true, false, false,
        "changed", true},
};

struct power_case {
    save_path path;
    cut_kind cut;
};

std::ostream& operator<<(std::ostream& out, const power_case& c)
{
    return out << c.path.what << (c.cut == cut_kind::kill ? " killed" : " cut");
}

class PowerCut : public ScratchProgram, public ::testing::WithParamInterface<power_case> {
protected:
    // Runs the save with the program stopped at step `at` (0: never), and
    // gives the power back. True when it was stopped.
    bool save_stopped_at(long at, bool* saved, cut_kind cut)
    {
        const save_path& path = GetParam().path;
        if (path.without_links)
            arm_file_faults(failing(&file_faults::fail_link));
        arm_crash(cut, at);
        *saved = path.save();
        bool stopped = crash_happened();
        give_power_back();
        disarm_file_faults();
        return stopped;
    }
};

// Each file holds its old or its new content; every version holds what it
// was kept with: the versions from before as they were, a new one what the
// document held before the save.
::testing::AssertionResult old_or_new(
    const files_now& before, const files_now& after, const files_now& now)
{
    for (const std::string& name : watched) {
        const std::string& content = now.content.at(name);
        if (content != before.content.at(name) && content != after.content.at(name))
            return ::testing::AssertionFailure() << name << " holds neither its old nor its new "
                                                 << "content but \"" << content << "\"";
    }
    for (const auto& [number, content] : now.versions) {
        auto known = before.versions.find(number);
        const std::string& kept
            = known != before.versions.end() ? known->second : before.content.at("doc");
        if (content != kept)
            return ::testing::AssertionFailure()
                << "version " << number << " holds \"" << content << "\", not \"" << kept << "\"";
    }
    return ::testing::AssertionSuccess();
}

// What a start in the folder does before anything is shown: the list read,
// the document opened (each puts back what an unfinished save left).
void start()
{
    reset_program_state();
    read_list(nullptr);
    open_document("doc");
}

TEST_P(PowerCut, LeavesEveryFileOldOrNewAndTheHistoryTrue)
{
    const save_path& path = GetParam().path;
    // What the save leaves when nothing stops it.
    lay_out(path);
    files_now before = files_as_they_are();
    bool saved = false;
    ASSERT_FALSE(save_stopped_at(0, &saved, cut_kind::kill));
    ASSERT_TRUE(saved);
    files_now after = files_as_they_are();
    // A full history drops its oldest version for the one the save keeps.
    std::size_t dropped = path.full_history ? 1 : 0;
    EXPECT_EQ(
        after.versions.size() + dropped, before.versions.size() + (path.keeps_version ? 1 : 0));
    if (GetParam().cut == cut_kind::power_cut) {
        // Cut once it is done: all of it lasts, the version it kept too.
        lay_out(path);
        ASSERT_FALSE(save_stopped_at(0, &saved, cut_kind::power_cut));
        start();
        files_now cut_after = files_as_they_are();
        EXPECT_EQ(cut_after.content, after.content);
        EXPECT_EQ(cut_after.versions, after.versions);
    }
    long steps = 0;
    for (long at = 1;; at++) {
        SCOPED_TRACE("stopped at step " + std::to_string(at));
        lay_out(path);
        if (!save_stopped_at(at, &saved, GetParam().cut))
            break;
        steps++;
        start();
        files_now now = files_as_they_are();
        EXPECT_TRUE(old_or_new(before, after, now));
        // The new content never lasts without the version of the old.
        if (now.content["doc"] == after.content["doc"]) {
            EXPECT_EQ(now.versions, after.versions);
        }
        if (path.second_names) {
            EXPECT_EQ(read_file("doc-second-name"), now.content["doc"]);
            EXPECT_EQ(read_file("list-second-name"), now.content["list.txt"]);
        }
        for (const std::string& name : files_here())
            EXPECT_NE(name.rfind(".tasknote-", 0), 0u) << name << " stayed";
        // The next save, nothing stopping it, keeps what the history holds.
        std::strcpy(name[1], "next");
        std::string replaced = now.content["doc"];
        ASSERT_TRUE(end());
        files_now next = files_as_they_are();
        EXPECT_NE(next.content["doc"], replaced);
        for (const auto& [number, content] : now.versions) {
            auto kept = next.versions.find(number);
            if (kept != next.versions.end()) {
                EXPECT_EQ(kept->second, content) << "version " << number;
            } else {  // pushed out by the one the next save kept
                EXPECT_TRUE(path.full_history && number == now.versions.begin()->first)
                    << "version " << number << " lost";
            }
        }
        EXPECT_EQ(next.versions.rbegin()->second, replaced) << "the newest version";
        if (::testing::Test::HasFailure())
            break;  // the first step that fails tells it all
    }
    EXPECT_GT(steps, 3);
}

std::vector<power_case> all_cases()
{
    std::vector<power_case> cases;
    for (const save_path& path : paths)
        for (cut_kind cut : {cut_kind::kill, cut_kind::power_cut})
            cases.push_back(power_case{path, cut});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Saves, PowerCut, ::testing::ValuesIn(all_cases()),
    [](const ::testing::TestParamInfo<power_case>& info) {
        return std::string(info.param.path.what)
            + (info.param.cut == cut_kind::kill ? "_killed" : "_power_cut");
    });

}  // namespace
