// --merge: git's merge driver (BASE OURS THEIRS [PATH]), and the fold of a
// sync tool's conflict copies into their document (DOC COPY, or DOC for
// every copy beside it), the copy then kept as a version.
#include <cstdio>
#include <cstring>

#include "ascii_case.h"
#include "command_parts.h"
#include "conflict_copies.h"
#include "document_names.h"
#include "file_merge.h"
#include "program_texts.h"
#include "stream_text.h"

namespace {

// Decides the kind of merge from the last part of the path alone, without regard to case, so a
// list in another folder still merges as a list.
bool names_the_list(const char* path)
{
    return equal_in_any_case(bare_name(path), list_file);
}

// "第 5 行" or "第 5–6 行", of a document's rows or a list's entries.
void rows_text(const merge_conflict& conflict, merge_kind kind, char* out, std::size_t size)
{
    const char* unit = kind == merge_documents ? TEXT_MERGE_ROW_UNIT : TEXT_MERGE_ENTRY_UNIT;
    // The range is inclusive, hence the minus one: first_row 5 with rows 3 runs from 5 to 7. A
    // count of 1 or less names the first row alone.
    if (conflict.rows > 1)
        std::snprintf(out, size, TEXT_MERGE_ROWS_FROM_TO, conflict.first_row,
            conflict.first_row + conflict.rows - 1, unit);
    else
        std::snprintf(out, size, TEXT_MERGE_ROW_AT, conflict.first_row, unit);
}

void put_conflict(const char* file_name, const merge_conflict& conflict, merge_kind kind)
{
    // Indexed by conflict.kind, so the order here must stay that of the enumeration; a new kind
    // needs its text at the matching place.
    static const char* const what[] = {
        TEXT_MERGE_SAME_CELL_TWO_WAYS,
        TEXT_MERGE_OURS_DELETED,
        TEXT_MERGE_THEIRS_DELETED,
        TEXT_MERGE_REGION_BOTH_CHANGED,
        TEXT_MERGE_THEME_TWO_WAYS,
    };
    char rows[64];
    char text[512];
    // A theme belongs to the whole document, so its conflict is told without rows, and
    // conflict.first_row is not read.
    if (conflict.kind == conflict_theme) {
        std::snprintf(text, sizeof text, "%s", what[conflict.kind]);
    } else {
        rows_text(conflict, kind, rows, sizeof rows);
        std::snprintf(text, sizeof text, TEXT_MERGE_CONFLICT_AT, rows, what[conflict.kind]);
    }
    put_file_problem(standard_error, file_name, named_by_file_name, 0, text);
}

// Says what a merge that did not write found; one line per conflict of one
// that did. The status: 0 for a clean merge.
int tell_merge(const char* shown_name, const char* const* input_names, merge_kind kind,
    const merge_report& report)
{
    char text[reason_size + 160];
    switch (report.result) {
    case merge_clean:
        return exit_success;
    case merge_conflicts:
        // report.conflicts is the full count and may exceed the entries of report.conflict that
        // can be shown, so the loop stops at whichever limit comes first. With two more than
        // reported_conflicts, the line after the loop says 2.
        for (int i = 0; i < report.conflicts && i < reported_conflicts; i++)
            put_conflict(shown_name, report.conflict[i], kind);
        if (report.conflicts > reported_conflicts) {
            std::snprintf(text, sizeof text, TEXT_MERGE_MORE_CONFLICTS,
                report.conflicts - reported_conflicts);
            put_file_problem(standard_error, shown_name, named_by_file_name, 0, text);
        }
        return exit_file_problem;
    case merge_held: {
        const char* side = "";
        // The side is found by comparing pointers, not text, so input_names must hold the very
        // pointers given to merge_files, in the order base, ours, theirs. A null entry is a side
        // that was not given; without a match the side stays empty.
        for (int i = 0; i < 3; i++)
            if (input_names[i] != nullptr && report.held_file == input_names[i])
                side = i == 0 ? TEXT_MERGE_SIDE_BASE
                    : i == 1  ? TEXT_MERGE_SIDE_OURS
                              : TEXT_MERGE_SIDE_THEIRS;
        std::snprintf(text, sizeof text, TEXT_MERGE_HELD_NOT_MERGED, side, report.problem);
        put_file_problem(standard_error, report.held_file, named_by_file_name, report.line, text);
        return exit_file_problem;
    }
    case merge_too_large:
        std::snprintf(text, sizeof text, TEXT_MERGE_TOO_MANY_ROWS, merge_rows_most);
        put_file_problem(standard_error, report.held_file, named_by_file_name, 0, text);
        return exit_file_problem;
    // Every remaining result is told as a failure, with report.reason as its cause.
    default:
        std::snprintf(text, sizeof text, TEXT_MERGE_FAILED_BECAUSE, report.reason);
        put_file_problem(standard_error, shown_name, named_by_file_name, 0, text);
        return exit_file_problem;
    }
}

int three_way_merge(const command_arguments& arguments)
{
    // One slot for each of BASE, OURS, THEIRS and PATH, so more than four operands must never
    // reach this loop.
    static char names[4][argument_size];
    for (int i = 0; i < arguments.operands; i++)
        if (!operand(arguments, i, names[i], sizeof names[i]))
            return exit_usage;
    // With four operands PATH is the name shown and the one that picks the kind of merge, since
    // git's inputs may be temporary files with other names. With three, OURS serves for both.
    const char* shown = arguments.operands == 4 ? names[3] : names[1];
    merge_kind kind = names_the_list(shown) ? merge_lists : merge_documents;
    merge_report report;
    merge_files(merge_files_named{kind, names[0], names[1], names[2], false}, report);
    const char* const inputs[3] = {names[0], names[1], names[2]};
    return tell_merge(shown, inputs, kind, report);
}

// --- conflict copies ------------------------------------------------------------

// Folds `copy` into the document (or list.txt) `file_name` and keeps it as
// a version.
int fold_copy(const char* file_name, const char* copy)
{
    merge_kind kind = names_the_list(file_name) ? merge_lists : merge_documents;
    merge_report report;
    // The document takes the place of ours and the copy that of theirs; there is no base to name,
    // so the first input is null here and in the array below.
    merge_files(merge_files_named{kind, nullptr, file_name, copy, kind == merge_documents}, report);
    const char* const inputs[3] = {nullptr, file_name, copy};
    int status = tell_merge(file_name, inputs, kind, report);
    // A merge with conflicts goes on like a clean one, and its copy is kept too. After any other
    // result the function ends here, before the copy is touched.
    if (report.result != merge_clean && report.result != merge_conflicts)
        return status;
    char kept[file_system_name_size];
    char text[reason_size + 2 * file_system_name_size];
    file_outcome why = keep_copy_as_version(file_name, copy, kept);
    // The merge has already been done by now, so a failure here concerns only the copy: it is
    // reported under the copy's name and makes the status a file problem even after a clean merge.
    if (why.problem != file_fine) {
        char reason[reason_size];
        failure_reason(why, reason);
        std::snprintf(text, sizeof text, TEXT_COPY_NOT_KEPT_AS_VERSION, reason);
        put_file_problem(standard_error, copy, named_by_file_name, 0, text);
        return exit_file_problem;
    }
    put_file_place(standard_output, file_name, named_by_file_name, 0);
    put_gbk(standard_output, TEXT_COPY_FOLDED_IN, style_raw);
    put_file_name(standard_output, copy);
    std::snprintf(text, sizeof text, TEXT_COPY_KEPT_AS_VERSION, report.rows,
        kind == merge_documents ? TEXT_MERGE_ROW_UNIT : TEXT_MERGE_ENTRY_UNIT);
    put_gbk(standard_output, text, style_raw);
    put_file_name(standard_output, kept);
    put_ascii(standard_output, "\n");
    // Still the status of the merge: a copy folded in with conflicts prints its line above and yet
    // returns exit_file_problem.
    return status;
}

constexpr int most_copies = 64;
char copies[most_copies][file_system_name_size];
int copies_found;

void note_copy(const char* copy, void*)
{
    // Names past the limit are passed over, so one run folds at most 64 copies.
    if (copies_found < most_copies)
        std::snprintf(copies[copies_found++], sizeof copies[0], "%s", copy);
}

}  // namespace

int merge_command(const command_arguments& arguments)
{
    if (arguments.operands >= 3)
        return three_way_merge(arguments);
    char file_name[argument_size];
    if (!document_operand(arguments, file_name, sizeof file_name, true))
        return exit_file_problem;
    if (arguments.operands == 2) {
        char copy[argument_size];
        if (!operand(arguments, 1, copy, sizeof copy))
            return exit_usage;
        return fold_copy(file_name, copy);
    }
    // The count lives outside the function, so it starts from zero for each command. The names are
    // gathered first and folded after the search has returned, so no copy is put away while the
    // search is still going on.
    copies_found = 0;
    each_conflict_copy(file_name, note_copy, nullptr);
    // Finding no copies is no error: the note goes to standard output and the status is success.
    if (copies_found == 0) {
        put_file_problem(
            standard_output, file_name, named_by_file_name, 0, TEXT_NO_CONFLICT_COPIES);
        return exit_success;
    }
    int status = exit_success;
    // Each copy is folded into the document as the previous fold left it, and a bad one does not
    // stop the rest. If the second of three has conflicts, the third is still folded and the final
    // status is exit_file_problem.
    for (int i = 0; i < copies_found; i++)
        if (fold_copy(file_name, copies[i]) != exit_success)
            status = exit_file_problem;
    return status;
}
