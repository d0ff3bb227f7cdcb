// The record of the rows the last save wrote (current.rows): an edit from
// the command line takes the rows from it rather than checking every word,
// but only while the file's stamp proves it the file that save wrote,
// untouched since. Whatever a record says, the rows an edit does not change
// are copied byte for byte, the content replaced is kept as a version, and
// a file that does not read as the record says is not written as if it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document_edits.h"
#include "document_history.h"
#include "faulty_file_platform.h"
#include "file_outcome.h"
#include "file_reader.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string first_version = std::string(history_folder) + "/doc/version-1";

const document_edit added_row{edit_append, 0, 0, {"added", "d", "r"}, nullptr, -1};

document_edit set_name_of(long long row)
{
    return document_edit{edit_set_cell, row, 0, {"new", "", ""}, nullptr, -1};
}

document_edit delete_of(long long row)
{
    return document_edit{edit_delete_row, row, 0, {"", "", ""}, nullptr, -1};
}

file_stamp stamp_of(const char* name)
{
    file_stamp stamp{};
    stamp_of_name(name, &stamp);
    return stamp;
}

class DocumentRecord : public ScratchProgram {
protected:
    // Where the platform's stamps prove nothing (Windows), no record ever
    // vouches, and every edit checks every word.
    bool stamps_prove() { return stamp_of("doc").proves; }

    edit_result edit(const document_edit& change)
    {
        edit_report report;
        edit_document("doc", change, report);
        return report.result;
    }
};

// Rows after the counted ones, in as many bytes as the document with one
// row added.
const std::string theirs = "2\r\n0\r\na b c added d r xyzw\r\n";

// An edit leaves the record of what it wrote; another program's write of
// the file afterwards changes its change time, even where it keeps its
// size and sets its time of writing back: the record no longer vouches, and
// the held content it wrote is refused as held.
TEST_F(DocumentRecord, VouchesOnlyUntilAnotherProgramWritesTheFile)
{
    write_file("doc", "1\r\n0\r\na\r\nb\r\nc\r\n");
    ASSERT_EQ(edit(added_row), edit_done);
    const std::string saved = "2\r\n0\r\na\r\nb\r\nc\r\nadded\r\nd\r\nr\r\n";
    ASSERT_EQ(read_file("doc"), saved);
    long long rows = 0;
    EXPECT_EQ(recorded_document_rows("doc", stamp_of("doc"), &rows), stamps_prove());
    if (stamps_prove()) {
        EXPECT_EQ(rows, 2);
    }

    ASSERT_EQ(theirs.size(), saved.size());
    fs::file_time_type written = fs::last_write_time("doc");
    write_file("doc", theirs);
    fs::last_write_time("doc", written);
    EXPECT_FALSE(recorded_document_rows("doc", stamp_of("doc"), &rows));
    for (const document_edit& change : {added_row, set_name_of(1), delete_of(2)}) {
        EXPECT_EQ(edit(change), edit_held);
        EXPECT_EQ(read_file("doc"), theirs);
    }
}

// The content an edit replaces read whole with the rows it found, and the
// version that keeps it has their record, which --history takes.
TEST_F(DocumentRecord, TheVersionAnEditKeepsHasTheRowsOfWhatItReplaced)
{
    write_file("doc", "1\r\n0\r\na\r\nb\r\nc\r\n");
    for (const document_edit& change : {added_row, added_row, set_name_of(2), delete_of(1)})
        ASSERT_EQ(edit(change), edit_done);
    version_list list;
    list_versions("doc", list);
    ASSERT_EQ(list.count, 4);
    const long long rows_of[] = {1, 2, 3, 3};
    for (int i = 0; i < list.count; i++) {
        long long rows = 0;
        EXPECT_TRUE(recorded_rows(list.versions[i].file_name, &rows)) << i;
        EXPECT_EQ(rows, rows_of[i]) << i;
    }
}

// Outside programs take no lock: one may write the file in the instant
// after the edit's new file took its name, before the edit stamps it. The
// record the edit leaves then vouches for nothing.
TEST_F(DocumentRecord, DoesNotVouchForAWriteRightAfterTheEditsFileTookItsName)
{
    write_file("doc", "1\r\n0\r\na\r\nb\r\nc\r\n");
    if (!stamps_prove())  // Windows, where the save's lock keeps the write out too
        GTEST_SKIP() << "the platform's stamps prove nothing: no record vouches";
    file_faults faults;
    faults.after_replace = [](const char* target) { write_file(target, theirs); };
    arm_file_faults(faults);
    edit_result result = edit(added_row);
    disarm_file_faults();
    ASSERT_EQ(result, edit_done);
    ASSERT_EQ(read_file("doc"), theirs);
    long long rows = 0;
    EXPECT_FALSE(recorded_document_rows("doc", stamp_of("doc"), &rows));
    EXPECT_EQ(edit(added_row), edit_held);
    EXPECT_EQ(read_file("doc"), theirs);
}

// A record that lies about a held file (planted with the file's own stamp)
// makes an edit skip the check of every word, and costs no data all the
// same: every byte of the rows it does not change is there after it, the
// content replaced is the newest version, and an edited row whose values
// do not read whole (one cut at its cell's size) is refused as held.
struct lying_case {
    const char* what;
    std::string held;
    document_edit change;
    edit_result result;
    std::string after;  // the file after the edit ("" for as it was)
};

void PrintTo(const lying_case& c, std::ostream* out)
{
    *out << c.what;
}

class LyingRecord : public DocumentRecord, public ::testing::WithParamInterface<lying_case> { };

TEST_P(LyingRecord, CostsNoData)
{
    const lying_case& c = GetParam();
    write_file("doc", c.held);
    fs::create_directories(std::string(history_folder) + "/doc");
    if (!stamps_prove())
        GTEST_SKIP() << "the platform's stamps prove nothing: no record vouches";
    record_document_rows("doc", 1, stamp_of("doc"));
    long long rows = 0;
    ASSERT_TRUE(recorded_document_rows("doc", stamp_of("doc"), &rows));

    EXPECT_EQ(edit(c.change), c.result);
    if (c.result != edit_done) {
        EXPECT_EQ(read_file("doc"), c.held);
        EXPECT_FALSE(fs::exists(first_version));
        return;
    }
    EXPECT_EQ(read_file("doc"), c.after);
    EXPECT_EQ(read_file(first_version), c.held);
}

const std::string long_name(120, 'n');

const lying_case lying_cases[] = {
    {"an added row after rows past the count", "1\r\n0\r\na b c\r\nd e f\r\n", added_row, edit_done,
        "2\r\n0\r\na b c\r\nd e f\r\nadded\r\nd\r\nr\r\n"},
    {"a deleted row before rows past the count", "1\r\n0\r\na b c\r\nd e f\r\n", delete_of(1),
        edit_done, "0\r\n0\r\nd e f\r\n"},
    {"a set cell beside a name too long", "1\r\n0\r\n" + long_name + " t p\r\n", set_name_of(1),
        edit_held, ""},
    {"a set cell before a long name", "1\r\n0\r\na b c " + long_name + "\r\n", set_name_of(1),
        edit_done, "1\r\n0\r\nnew\r\nb\r\nc\r\n" + long_name + "\r\n"},
    {"a row the file does not have", "1\r\n0\r\n", delete_of(1), edit_no_such_row, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, LyingRecord, ::testing::ValuesIn(lying_cases));

// A file the record vouches for whose reading fails on the way is never
// written from what came before the failure.
TEST_F(DocumentRecord, AFailingReadWritesNothingWhateverTheRecordSays)
{
    write_file("doc", rows_file(8000, 8000));
    ASSERT_EQ(edit(added_row), edit_done);
    const std::string saved = read_file("doc");
    ASSERT_GT(saved.size(), 2 * sizeof(file_reader::buffer));
    for (const document_edit& change : {added_row, set_name_of(8000), delete_of(8000)}) {
        file_faults faults;
        faults.fail_read = 3;
        arm_file_faults(faults);
        edit_result result = edit(change);
        disarm_file_faults();
        EXPECT_NE(result, edit_done);
        EXPECT_TRUE(file_holds("doc", saved));
    }
}

}  // namespace
