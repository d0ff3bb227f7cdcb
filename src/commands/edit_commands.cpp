// --add, --set, --delete, --new and --unlist: the changes the screens make
// to a document and to the list, each a save with the guarantees of one.
#include <cstdio>
#include <cstring>

#include "document_names.h"
#include "edit_parts.h"
#include "file_readings.h"
#include "program_texts.h"
#include "state.h"
#include "storage.h"
#include "stream_text.h"

namespace {

// Operand `index` as typed and as GBK, checked as a cell (or, for a
// field below 0, as a document's name); false after the usage error.
bool take_value(const command_arguments& arguments, int index, int field, const char* what,
    value_operand& value)
{
    // operand() has already put its usage message on standard error when it fails, so nothing more
    // is said here.
    if (!operand(arguments, index, value.typed, sizeof value.typed))
        return false;
    stream_charset charset = argument_charset(arguments);
    std::size_t length = std::strlen(value.typed);
    // The sign is tested before the cast, because -1 asks for the document name rules and is no
    // cell_field. Either check also fills value.gbk, which the callers go on to use; value.typed
    // is kept for messages.
    const char* problem = field < 0 ? name_value_problem(value.typed, length, charset, value.gbk)
                                    : cell_value_problem(value.typed, length, charset,
                                        static_cast<cell_field>(field), value.gbk);
    if (problem == nullptr)
        return true;
    usage_error("%s '%s' %s", what, value.typed, problem);
    return false;
}

// What match_entry() looks for and what it found. gbk_name points into the caller's value_operand,
// which must outlive the reading of the list.
struct listed_entry {
    const char* gbk_name;
    bool found;
    // Null for an entry that can be opened, but also while nothing matched, so `found` has to be
    // tested first.
    const char* problem;
};

// Shared because the callback given to read_list_entries() has no parameter for a caller's own
// data; so only one lookup can run at a time.
listed_entry wanted;

void match_entry(int, const char* entry_name, const char* problem, long long)
{
    // The first entry with exactly these GBK bytes counts; a later duplicate does not overwrite
    // its problem.
    if (!wanted.found && std::strcmp(entry_name, wanted.gbk_name) == 0) {
        wanted.found = true;
        wanted.problem = problem;
    }
}

// Checks only that the operand is a number counted from 1. Whether the document has that row shows
// when the edit runs, as edit_no_such_row.
int row_operand(const command_arguments& arguments, int index, long long* row)
{
    char text[argument_size];
    if (!operand(arguments, index, text, sizeof text))
        return exit_usage;
    if (!counting_number(text, row))
        return usage_error("'%s' is not a row number (1 is the first row --print shows)", text);
    return exit_success;
}

// The listed document of the first operand and the row of the second.
int document_and_row(const command_arguments& arguments, value_operand& document, char* file_name,
    document_edit& edit)
{
    // The document is settled before the row is looked at, so with both wrong only the document is
    // reported.
    int status = listed_document(arguments, document, file_name);
    return status == exit_success ? row_operand(arguments, 1, &edit.row) : status;
}

// The match is exact, case included. The index it gives serves three times in set_command(): as
// the cell_field of the check, as the place in field_names and as the place in edit.cells.
int field_operand(const command_arguments& arguments, int index, int* field)
{
    char text[argument_size];
    if (!operand(arguments, index, text, sizeof text))
        return exit_usage;
    for (int k = 0; k < 3; k++)
        if (std::strcmp(text, field_names[k]) == 0) {
            *field = k;
            return exit_success;
        }
    return usage_error("'%s' is not a field (name, description or remark)", text);
}

// What an edit that did not go through says, and its status.
int edit_refused(
    const value_operand& document, const char* file_name, const edit_report& report, long long row)
{
    char text[reason_size + 96];
    switch (report.result) {
    case edit_no_such_row:
        // An empty document gets its own message, since the one below would offer rows "1 to 0".
        // With 4 rows, asking for row 9 says "no row 9, only 1 to 4"; both end with status 2.
        if (report.rows == 0)
            return usage_error("'%s' has no rows", document.typed);
        return usage_error(
            "'%s' has no row %lld, only 1 to %lld", document.typed, row, report.rows);
    case edit_held:
        std::snprintf(text, sizeof text, TEXT_CANNOT_CHANGE_BECAUSE, report.problem);
        // This refusal can point at a line of the file; the default case passes 0, which prints no
        // line.
        put_file_problem(standard_error, file_name, named_by_file_name, report.line, text);
        return exit_file_problem;
    default:
        std::snprintf(text, sizeof text, TEXT_NOT_SAVED_BECAUSE, report.reason);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, text);
        return exit_file_problem;
    }
}

}  // namespace

int listed_document(const command_arguments& arguments, value_operand& document, char* file_name)
{
    if (!take_value(arguments, 0, -1, "document", document))
        return exit_usage;
    // Set anew for each lookup, before the list is read, so that no earlier match is taken for
    // this one.
    wanted = listed_entry{document.gbk, false, nullptr};
    file_reading list;
    read_list_entries(match_entry, list);
    if (!wanted.found) {
        // A name that was not met may stand in the part of the list that did not read, so the
        // list's own problem is reported before the name is called unlisted. A name that was met
        // is used even if the list has a problem elsewhere.
        if (list.problem != nullptr) {
            put_list_problem(list.line, list.problem);
            return exit_file_problem;
        }
        return usage_error(
            "'%s' is not in list.txt: tasknote --new %s lists it", document.typed, document.typed);
    }
    if (wanted.problem == nullptr && document_file_name(document.gbk, file_name))
        return exit_success;
    // The entry's own problem goes first; without one, it was the conversion to a file name that
    // failed. The message uses the document's name because there may be no usable file name.
    put_file_problem(standard_error, document.gbk, named_by_document, 0,
        wanted.problem != nullptr ? wanted.problem : unusable_name_reason(document.gbk));
    return exit_file_problem;
}

int run_edit(const value_operand& document, const char* file_name, const document_edit& edit,
    edit_report& report)
{
    edit_document(file_name, edit, report);
    if (report.result != edit_done)
        return edit_refused(document, file_name, report, edit.row);
    // Warnings leave the status at 0: the save itself went through.
    put_save_warnings(file_name, TEXT_CONTENT_BEFORE_CHANGE, report.version_outcome,
        report.unsynced, report.outside_change);
    return exit_success;
}

stream_charset argument_charset(const command_arguments& arguments)
{
    // Where the arguments come in a fixed charset, --encoding does not apply to them and the file
    // names' charset is used.
    if (arguments.encoding != nullptr && !arguments_in_fixed_charset())
        return *arguments.encoding;
    return file_name_charset();
}

int add_command(const command_arguments& arguments)
{
    value_operand document;
    char file_name[argument_size];
    int status = listed_document(arguments, document, file_name);
    if (status != exit_success)
        return status;
    // edit.cells points into these buffers, so they must keep their contents until run_edit()
    // returns.
    static value_operand cells[3];
    document_edit edit{edit_append, 0, 0, {"", "", ""}, nullptr, -1};
    // Operand 0 is the document, so cell k is operand k + 1. With DOC and NAME alone, operands is
    // 2: k = 0 is read, k = 1 ends the loop, and description and remark stay "".
    for (int k = 0; k < 3 && k + 1 < arguments.operands; k++) {
        if (!take_value(arguments, k + 1, k, field_names[k], cells[k]))
            return exit_usage;
        edit.cells[k] = cells[k].gbk;
    }
    edit_report report;
    status = run_edit(document, file_name, edit, report);
    if (status == exit_success) {
        // The new row's number, as --set and --delete take it: report.rows of 4 prints 5. It is
        // printed only after a save, so standard output stays empty on a refusal.
        put_number(standard_output, report.rows + 1);
        put_ascii(standard_output, "\n");
    }
    return status;
}

int set_command(const command_arguments& arguments)
{
    value_operand document;
    char file_name[argument_size];
    document_edit edit{edit_set_cell, 0, 0, {"", "", ""}, nullptr, -1};
    int status = document_and_row(arguments, document, file_name, edit);
    // The field must be known before the value is read, because the value is checked by the rules
    // of that field.
    if (status == exit_success)
        status = field_operand(arguments, 2, &edit.field);
    if (status != exit_success)
        return status;
    static value_operand value;
    if (!take_value(arguments, 3, edit.field, field_names[edit.field], value))
        return exit_usage;
    edit.cells[edit.field] = value.gbk;
    edit_report report;
    return run_edit(document, file_name, edit, report);
}

int delete_command(const command_arguments& arguments)
{
    value_operand document;
    char file_name[argument_size];
    document_edit edit{edit_delete_row, 0, 0, {"", "", ""}, nullptr, -1};
    int status = document_and_row(arguments, document, file_name, edit);
    if (status != exit_success)
        return status;
    edit_report report;
    return run_edit(document, file_name, edit, report);
}

namespace {

// The document --new or --unlist names, with list.txt read and allowed to
// change: 0, or the status of the refusal, said.
int list_change_operand(const command_arguments& arguments, value_operand& document)
{
    if (!take_value(arguments, 0, -1, "document", document))
        return exit_usage;
    // The list is read first: the permission to change it and the callers' use of list_name and
    // lists depend on it.
    read_list(nullptr);
    return list_change_allowed() ? exit_success : exit_file_problem;
}

}  // namespace

int new_command(const command_arguments& arguments)
{
    value_operand document;
    if (int status = list_change_operand(arguments, document); status != exit_success)
        return status;
    const char* notice = new_document_refusal(document.gbk);
    int refused = exit_usage;  // the name cannot be one
    if (notice == nullptr) {
        // The document is created before it is listed, so a refusal here leaves the list as it
        // was.
        notice = create_listed_document(document.gbk);
        refused = exit_file_problem;  // the file there cannot be one
    }
    if (notice != nullptr) {
        put_file_problem(standard_error, document.gbk, named_by_document, 0, notice);
        return refused;
    }
    // Entries count from 1, so the raised count is itself the new entry's index: after 4 entries
    // the name goes into list_name[5].
    lists++;
    std::memcpy(list_name[lists], document.gbk, std::strlen(document.gbk) + 1);  // 99 bytes at most
    return end_list(0) == list_not_written ? exit_file_problem : exit_success;
}

int unlist_command(const command_arguments& arguments)
{
    value_operand document;
    if (int status = list_change_operand(arguments, document); status != exit_success)
        return status;
    for (int i = 1; i <= lists; i++)
        if (std::strcmp(list_name[i], document.gbk) == 0) {
            // Only the first entry with this name is marked, and end_list() then finishes the
            // change. The document's own file is not touched here.
            del_list[i] = 1;
            return end_list(1) == list_not_written ? exit_file_problem : exit_success;
        }
    return usage_error("'%s' is not in list.txt", document.typed);
}
