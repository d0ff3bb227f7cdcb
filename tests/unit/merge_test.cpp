// Merges of documents and lists: a table of cases, each three files and
// the result, and the alignment under them checked against the longest
// common subsequence a table of every prefix gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "file_merge.h"
#include "file_readings.h"
#include "row_diff.h"
#include "scratch_directory.h"

namespace {

using rows = std::vector<std::string>;  // "name description remark" a row

// Writes each cell on a line of its own after the row count and the theme, so four rows give 2 +
// 12 lines and an empty table gives "0" and "0". Cells are split at white space: a row here must
// hold exactly three words, or the lines would no longer match the count.
std::string document_bytes(const rows& table, int theme = 0)
{
    std::string bytes = std::to_string(table.size()) + "\r\n" + std::to_string(theme) + "\r\n";
    for (const std::string& row : table) {
        std::istringstream cells(row);
        for (std::string cell; cells >> cell;)
            bytes += cell + "\r\n";
    }
    return bytes;
}

// A list has no theme line, and each entry is written whole, not split at its spaces.
std::string list_bytes(const rows& names)
{
    std::string bytes = std::to_string(names.size()) + "\r\n";
    for (const std::string& entry : names)
        bytes += entry + "\r\n";
    return bytes;
}

// An empty conflicts list means the merge must end clean; otherwise the kinds are compared in the
// order the report gives them.
struct merge_case {
    const char* what;
    rows base, ours, theirs;
    rows result;
    std::vector<conflict_kind> conflicts;
};

// Rows of three cells, named by their first.
const rows four = {"a 1 x", "b 2 x", "c 3 x", "d 4 x"};

// A letter in a name or cell tells who put it there: o ours, t theirs, s the same on both sides.
// So "b 2o x" against "b 2 xt" changes different cells and joins to "b 2o xt", while "b 2o x"
// against "b 2t x" changes one cell twice and keeps both rows.
const merge_case document_cases[] = {
    {"both add rows at different places", four, {"a 1 x", "o 0 x", "b 2 x", "c 3 x", "d 4 x"},
        {"a 1 x", "b 2 x", "c 3 x", "t 0 x", "d 4 x"},
        {"a 1 x", "o 0 x", "b 2 x", "c 3 x", "t 0 x", "d 4 x"}, {}},
    {"both add at the end: all kept, ours first", four,
        {"a 1 x", "b 2 x", "c 3 x", "d 4 x", "o 0 x"},
        {"a 1 x", "b 2 x", "c 3 x", "d 4 x", "t 0 x"},
        {"a 1 x", "b 2 x", "c 3 x", "d 4 x", "o 0 x", "t 0 x"}, {}},
    {"an identical addition once", four, {"a 1 x", "b 2 x", "c 3 x", "d 4 x", "s 0 x", "o 0 x"},
        {"a 1 x", "b 2 x", "c 3 x", "d 4 x", "s 0 x"},
        {"a 1 x", "b 2 x", "c 3 x", "d 4 x", "s 0 x", "o 0 x"}, {}},
    {"both delete different rows", four, {"a 1 x", "c 3 x", "d 4 x"}, {"a 1 x", "b 2 x", "c 3 x"},
        {"a 1 x", "c 3 x"}, {}},
    {"both delete the same row", four, {"a 1 x", "c 3 x", "d 4 x"}, {"a 1 x", "c 3 x", "d 4 x"},
        {"a 1 x", "c 3 x", "d 4 x"}, {}},
    {"different cells of one row", four, {"a 1 x", "b 2o x", "c 3 x", "d 4 x"},
        {"a 1 x", "b 2 xt", "c 3 x", "d 4 x"}, {"a 1 x", "b 2o xt", "c 3 x", "d 4 x"}, {}},
    {"the same cell two ways: both rows", four, {"a 1 x", "b 2o x", "c 3 x", "d 4 x"},
        {"a 1 x", "b 2t x", "c 3 x", "d 4 x"}, {"a 1 x", "b 2o x", "b 2t x", "c 3 x", "d 4 x"},
        {conflict_cells}},
    {"the same change once", four, {"a 1 x", "b 2s x", "c 3 x", "d 4 x"},
        {"a 1 x", "b 2s x", "c 3 x", "d 4 x"}, {"a 1 x", "b 2s x", "c 3 x", "d 4 x"}, {}},
    {"deleted in ours, changed in theirs", four, {"a 1 x", "c 3 x", "d 4 x"},
        {"a 1 x", "b 2t x", "c 3 x", "d 4 x"}, {"a 1 x", "b 2t x", "c 3 x", "d 4 x"},
        {conflict_ours_deleted}},
    {"changed in ours, deleted in theirs", four, {"a 1 x", "b 2o x", "c 3 x", "d 4 x"},
        {"a 1 x", "c 3 x", "d 4 x"}, {"a 1 x", "b 2o x", "c 3 x", "d 4 x"},
        {conflict_theirs_deleted}},
    {"a change on one side is taken", four, four, {"a 1 x", "b 2 x", "c 3t x", "d 4 x"},
        {"a 1 x", "b 2 x", "c 3t x", "d 4 x"}, {}},
    {"rows added to an empty document", {}, {"o 0 x"}, {"t 0 x"}, {"o 0 x", "t 0 x"}, {}},
    {"every row deleted on one side", four, {}, four, {}, {}},
};

class Merges : public ScratchProgram {
protected:
    // The result is written over "ours", so a test has to write that file anew before each merge.
    // A null base asks for a merge of two files without a common ancestor.
    merge_report merge(merge_kind kind, const char* base = "base")
    {
        merge_report report;
        merge_files(merge_files_named{kind, base, "ours", "theirs", false}, report);
        return report;
    }
};

// Shared because note_row is handed over as a plain function and gets no context argument to carry
// a destination.
std::vector<std::string> rows_read;

void note_row(const char* name_cell, const char* description, const char* remark)
{
    rows_read.push_back(std::string(name_cell) + " " + description + " " + remark);
}

// Reads a document back through the program's own reader. The shared rows are cleared first, so a
// second call doesn't add to the first one's, and the caller gets a copy that later reads leave
// alone.
rows document_rows(const char* file_name, int* theme = nullptr)
{
    rows_read.clear();
    file_reading reading;
    read_document_rows(file_name, note_row, reading);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning rows can't do.
    EXPECT_EQ(reading.problem, nullptr) << file_name << " does not read whole";
    if (theme != nullptr)
        *theme = reading.theme;
    return rows_read;
}

// Keeps the report's order, so comparing with the expected list checks the sequence of the
// conflicts as well as their kinds.
std::vector<conflict_kind> kinds(const merge_report& report)
{
    std::vector<conflict_kind> found;
    for (int i = 0; i < report.conflicts; i++)
        found.push_back(report.conflict[i].kind);
    return found;
}

TEST_F(Merges, EveryCaseOfTheTable)
{
    for (const merge_case& c : document_cases) {
        write_file("base", document_bytes(c.base));
        write_file("ours", document_bytes(c.ours));
        write_file("theirs", document_bytes(c.theirs));
        merge_report report = merge(merge_documents);
        EXPECT_EQ(report.result, c.conflicts.empty() ? merge_clean : merge_conflicts) << c.what;
        EXPECT_EQ(kinds(report), c.conflicts) << c.what;
        // The result is a document written as a save writes it: the
        // count is the rows written.
        EXPECT_TRUE(file_holds("ours", document_bytes(c.result))) << c.what;
    }
}

// Ours adds o at the top, theirs deletes d, and both change b's second cell. The result is o, a, b
// 2o, b 2t, c: five rows, with the conflict's two rows starting at the third, counted from 1. The
// added row shows that the position is the result's, not the base's, where b is second.
TEST_F(Merges, AConflictNamesItsRowsInTheResult)
{
    write_file("base", document_bytes(four));
    write_file("ours", document_bytes({"o 0 x", "a 1 x", "b 2o x", "c 3 x", "d 4 x"}));
    write_file("theirs", document_bytes({"a 1 x", "b 2t x", "c 3 x"}));
    merge_report report = merge(merge_documents);
    ASSERT_EQ(report.conflicts, 1);
    EXPECT_EQ(report.conflict[0].first_row, 3);
    EXPECT_EQ(report.conflict[0].rows, 2);
    EXPECT_EQ(report.rows, 5);
}

// The theme merges like a single cell, but a document has room for only one: when both sides
// change it differently, as 1 to 2 and 1 to 3, ours is kept and the conflict reported.
TEST_F(Merges, ThemesAsCells)
{
    const int cases[][4] = {
        // base, ours, theirs, result
        {1, 1, 3, 3},
        {1, 2, 1, 2},
        {1, 2, 2, 2},
        {1, 2, 3, 2},
    };
    for (const auto& c : cases) {
        write_file("base", document_bytes(four, c[0]));
        write_file("ours", document_bytes(four, c[1]));
        write_file("theirs", document_bytes(four, c[2]));
        merge_report report = merge(merge_documents);
        int theme = 0;
        document_rows("ours", &theme);
        EXPECT_EQ(theme, c[3]);
        // A conflict needs all three values to differ; 1, 2, 2 is the same change made twice and
        // stays clean.
        EXPECT_EQ(report.result,
            c[1] != c[2] && c[1] != c[0] && c[2] != c[0] ? merge_conflicts : merge_clean);
    }
}

TEST_F(Merges, RowsPast99AndChineseCells)
{
    rows base;
    for (int i = 1; i <= 150; i++)
        base.push_back("n" + std::to_string(i) + " \xC2\xF2\xC5\xA3\xC4\xCC p");
    // Index 119 holds n120, since the names count from 1.
    rows ours = base;
    ours[119] = "n120 changed p";
    rows theirs = base;
    // Inserted before the erasure, so that 140 still counts base rows: the new row goes between
    // n140 and n141. Erasing index 10 then takes out n11.
    theirs.insert(theirs.begin() + 140, "\xBC\xD2\xCE\xF1 added p");
    theirs.erase(theirs.begin() + 10);
    write_file("base", document_bytes(base));
    write_file("ours", document_bytes(ours));
    write_file("theirs", document_bytes(theirs));
    EXPECT_EQ(merge(merge_documents).result, merge_clean);
    rows expected = theirs;
    // With n11 gone, n120 has moved up from index 119 to 118.
    expected[118] = "n120 changed p";
    EXPECT_TRUE(file_holds("ours", document_bytes(expected)));
}

TEST_F(Merges, AnInputThatDoesNotReadWholeIsNeverMergedAndOursStays)
{
    // Lines left over after the four rows the count promises, bytes before the count, and text
    // with no count at all.
    const std::string held_inputs[] = {
        document_bytes(four) + "<<<<<<< HEAD\r\n",
        "\xEF\xBB\xBF" + document_bytes(four),
        "some prose\r\n",
    };
    for (int side = 0; side < 3; side++)
        for (const std::string& held : held_inputs) {
            const std::string ours = side == 1 ? held : document_bytes(four);
            write_file("base", side == 0 ? held : document_bytes(four));
            write_file("ours", ours);
            // Theirs lacks three of the rows, so a merge that went ahead in spite of a held base
            // would delete them from ours and be noticed.
            write_file("theirs", side == 2 ? held : document_bytes({"a 1 x"}));
            merge_report report = merge(merge_documents);
            EXPECT_EQ(report.result, merge_held);
            // The report must name the very input that was held, whichever of the three it is.
            EXPECT_STREQ(report.held_file, side == 0 ? "base" : side == 1 ? "ours" : "theirs");
            EXPECT_TRUE(file_holds("ours", ours));
        }
}

TEST_F(Merges, ListsByName)
{
    // In the third case theirs is the base itself, so the deletion of "home" in ours stands. In
    // the last, theirs puts "new" where "old" was while ours adds "mine" at the end, and both
    // changes are kept.
    const rows base = {"work", "home", "old"};
    const struct {
        rows ours, theirs, result;
    } cases[] = {
        {{"work", "home", "old", "mine"}, {"work", "home", "old", "yours"},
            {"work", "home", "old", "mine", "yours"}},
        {{"work", "home", "old", "new"}, {"work", "home", "old", "new"},
            {"work", "home", "old", "new"}},
        {{"work", "old"}, base, {"work", "old"}},
        {{"work", "home", "old", "mine"}, {"work", "home", "new"}, {"work", "home", "new", "mine"}},
    };
    for (const auto& c : cases) {
        write_file("base", list_bytes(base));
        write_file("ours", list_bytes(c.ours));
        write_file("theirs", list_bytes(c.theirs));
        EXPECT_EQ(merge(merge_lists).result, merge_clean);
        EXPECT_TRUE(file_holds("ours", list_bytes(c.result)));
    }
}

TEST_F(Merges, TwoWayKeepsEveryRowOfEitherOnceInAlignedOrder)
{
    write_file("ours", document_bytes({"a 1 x", "b 2 x", "d 4 x", "o 0 x"}));
    write_file("theirs", document_bytes({"a 1 x", "c 3 x", "d 4 x", "t 0 x"}));
    // Without a base, a row found on one side only can't be told from a deletion on the other, so
    // it is kept. The shared rows a and d hold the order: b and c go between them, o and t after,
    // ours first each time.
    merge_report report = merge(merge_documents, nullptr);
    EXPECT_EQ(report.result, merge_clean);
    EXPECT_TRUE(
        file_holds("ours", document_bytes({"a 1 x", "b 2 x", "c 3 x", "d 4 x", "o 0 x", "t 0 x"})));
}

TEST_F(Merges, StretchesTooLongToMergeRowByRowKeepBothSides)
{
    // Every row differs in all three files, so no row aligns and the whole document is one stretch
    // of 3000 rows.
    rows base, ours, theirs;
    for (int i = 0; i < 3000; i++) {
        base.push_back("r" + std::to_string(i) + " b p");
        ours.push_back("r" + std::to_string(i) + " o p");
        theirs.push_back("r" + std::to_string(i) + " t p");
    }
    write_file("base", document_bytes(base));
    write_file("ours", document_bytes(ours));
    write_file("theirs", document_bytes(theirs));
    merge_report report = merge(merge_documents);
    EXPECT_EQ(report.result, merge_conflicts);
    // All of ours, then all of theirs, 6000 rows: not the pairs "r0 o p", "r0 t p", "r1 o p" that
    // a merge row by row would give.
    rows expected = ours;
    expected.insert(expected.end(), theirs.begin(), theirs.end());
    EXPECT_TRUE(file_holds("ours", document_bytes(expected)));
}

// Random edits of random documents, rows often alike: whatever the edits,
// a side that changed nothing gives the other side, two equal sides give
// themselves, swapping the sides keeps the rows, and every result is a
// document that reads whole.
TEST_F(Merges, ASideThatChangedNothingGivesTheOtherAndEveryResultReadsWhole)
{
    // The fixed seed makes the round number in a failure message enough to find the same documents
    // again.
    std::mt19937 random(11);
    // Five words in three cells give only 125 different rows, so repeated and partly equal rows
    // turn up often.
    auto some_row = [&random] {
        const char* const words[] = {"a", "b", "c", "\xBF\xD5", "long-word"};
        return std::string(words[random() % 5]) + " " + words[random() % 5] + " "
            + words[random() % 5];
    };
    // Takes its table by value, so the base stays as it was for the other side's edits.
    auto edited = [&](rows table) {
        for (int edits = random() % 6; edits > 0; edits--) {
            // May equal the table's size, which is a valid place to insert but no row to erase or
            // replace; those two edits then do nothing. An empty table can therefore only grow.
            std::size_t at = table.empty() ? 0 : random() % (table.size() + 1);
            switch (random() % 3) {
            case 0:
                table.insert(table.begin() + at, some_row());
                break;
            case 1:
                if (at < table.size())
                    table.erase(table.begin() + at);
                break;
            default:
                if (at < table.size())
                    table[at] = some_row();
                break;
            }
        }
        return table;
    };
    for (int round = 0; round < 150; round++) {
        rows base;
        for (int i = random() % 12; i > 0; i--)
            base.push_back(some_row());
        const rows changed = edited(base);
        const rows other = edited(base);
        // A null result marks the case where both sides were edited independently and no exact
        // answer is known beforehand; it is checked by swapping the sides instead.
        const struct {
            const rows& ours;
            const rows& theirs;
            const rows* result;
        } cases[] = {
            {base, changed, &changed},
            {changed, base, &changed},
            {changed, changed, &changed},
            {changed, other, nullptr},
        };
        for (const auto& c : cases) {
            write_file("base", document_bytes(base));
            write_file("ours", document_bytes(c.ours));
            write_file("theirs", document_bytes(c.theirs));
            merge_report report = merge(merge_documents);
            ASSERT_TRUE(report.result == merge_clean || report.result == merge_conflicts);
            // Read before the swapped merge below overwrites "ours". The row count in the report
            // must agree with what the file really holds.
            rows merged = document_rows("ours");
            EXPECT_EQ(static_cast<long long>(merged.size()), report.rows);
            if (c.result != nullptr) {
                EXPECT_EQ(report.result, merge_clean) << "round " << round;
                EXPECT_TRUE(file_holds("ours", document_bytes(*c.result))) << "round " << round;
                continue;
            }
            // Which side is ours changes the order, never the rows.
            write_file("ours", document_bytes(c.theirs));
            write_file("theirs", document_bytes(c.ours));
            merge(merge_documents);
            rows swapped = document_rows("ours");
            // Sorted because ours goes first where both sides add or conflict; the comparison is
            // of the rows and how often each occurs.
            std::sort(merged.begin(), merged.end());
            std::sort(swapped.begin(), swapped.end());
            EXPECT_EQ(merged, swapped) << "round " << round;
        }
    }
}

// --- the alignment ---------------------------------------------------------------

int longest_common(const std::vector<row_hash>& a, const std::vector<row_hash>& b)
{
    // table[i][j] is the answer for the first i rows of a and the first j of b; row 0 and column 0
    // stay zero for the empty beginnings. For a = 1 2 3 and b = 2 3 1, table[2][1] is 1 for the 2,
    // table[3][2] adds the 3, and the result is 2.
    std::vector<std::vector<int>> table(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); i++)
        for (std::size_t j = 1; j <= b.size(); j++)
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                               : std::max(table[i - 1][j], table[i][j - 1]);
    return table[a.size()][b.size()];
}

TEST(Alignment, MatchesALongestCommonSubsequenceOfEqualRowsInOrder)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; round++) {
        // Lengths run from 0 to 39, so empty sides are tried too.
        std::vector<row_hash> a(random() % 40), b(random() % 40);
        // From one to five different values: with one, all rows are equal and the shorter side
        // must be matched completely.
        const unsigned letters = 1 + random() % 5;
        for (row_hash& row : a)
            row = random() % letters;
        for (row_hash& row : b)
            row = random() % letters;
        // One element more than a has rows, so the array isn't empty even when a is.
        std::vector<int> matched(a.size() + 1);
        align_rows(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
            matched.data());
        int count = 0;
        int last = -1;
        for (std::size_t i = 0; i < a.size(); i++) {
            // A negative entry means that this row of a has no partner in b.
            if (matched[i] < 0)
                continue;
            // Strictly rising partners prove both that the order is kept and that no row of b is
            // used twice. Starting from -1 lets row 0 be the first.
            ASSERT_GT(matched[i], last);
            ASSERT_EQ(a[i], b[matched[i]]);
            last = matched[i];
            count++;
        }
        // Only the length is compared, since several alignments can be equally long: for 1 2
        // against 2 1, matching either value is right.
        ASSERT_EQ(count, longest_common(a, b)) << "round " << round;
    }
}

}  // namespace
