// Merges of documents and of document lists, row by row: three-way, as
// git's merge driver (the common version and two changed ones), and
// two-way, for a sync tool's conflict copy (no common version: every row
// of either file is kept once). The rows are aligned with a longest common
// subsequence (row_diff.h), also those past the tables' 99 slots, and the
// result replaces one of the inputs as a save does: whole or not at all,
// only while that file still holds what was merged.
//
// Nothing is ever dropped: where the two sides changed the same thing in
// two ways, both are kept and that is a conflict, named by its rows in the
// result. No input that does not read whole is merged, and then nothing is
// written.
#pragma once

#include "file_outcome.h"
#include "save_failure.h"

enum merge_kind { merge_documents, merge_lists };

enum conflict_kind {
    conflict_cells,           // the same cell changed two ways: both rows kept, ours first
    conflict_ours_deleted,    // deleted in ours, changed in theirs: kept as changed
    conflict_theirs_deleted,  // changed in ours, deleted in theirs: kept as changed
    conflict_region,          // both changed more rows than are merged one by one: all kept
    conflict_theme,           // the theme changed two ways: ours kept
};

struct merge_conflict {
    conflict_kind kind;
    long long first_row;  // in the result, from 1 (0 for the theme)
    long long rows;
};

enum merge_result {
    merge_clean,      // written, no conflict
    merge_conflicts,  // written, with conflicts kept as both sides
    merge_held,       // an input does not read whole (or is missing): nothing written
    merge_too_large,  // more rows than a merge holds: nothing written
    merge_failed,     // the save did not go through: `reason`
};

constexpr int reported_conflicts = 64;
// The most rows of one file a merge holds.
constexpr long long merge_rows_most = 1 << 21;

struct merge_report {
    merge_result result;
    long long rows;  // rows (entries) written
    int conflicts;   // all of them; the first reported_conflicts are below
    merge_conflict conflict[reported_conflicts];
    const char* problem;    // a held input's reason (GBK)
    long long line;         // and its line
    const char* held_file;  // which input
    char reason[reason_size];
    file_outcome version_outcome;  // where a version was kept: why not, or file_fine
};

struct merge_files_named {
    merge_kind kind;
    const char* base;  // null: the two-way merge
    const char* ours;  // replaced by the result
    const char* theirs;
    bool keep_version;  // ours is a document of the notebook: what the merge
                        // replaces becomes its newest version
};

void merge_files(const merge_files_named& files, merge_report& report);
