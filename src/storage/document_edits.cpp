#include "document_edits.h"

#include <cstdio>

#include "file_reader.h"
#include "file_readings.h"
#include "file_replacement.h"
#include "program_texts.h"
#include "rollback_copy.h"
#include "state.h"
#include "value_lines.h"

namespace {

long long rows_read;

void count_row(const char*, const char*, const char*)
{
    rows_read++;
}

// The document's rows as a load reads them, or why they cannot be edited,
// and what the save expects to replace. A survey of the words tells a
// document that reads whole, with the fingerprint the platform proves by
// its stamp; only another is read row by row, to say where and why.
bool read_rows(
    const char* document_file, file_reading& reading, edit_report& report, file_fingerprint& now)
{
    document_survey survey;
    if (survey_document(document_file, survey, &now)) {
        reading = file_reading{true, survey.theme, nullptr, 0};
        report.rows = survey.rows;
        return true;
    }
    now = fingerprint_of(document_file);
    rows_read = 0;
    read_document_rows(document_file, count_row, reading);
    report.rows = rows_read;
    if (!reading.found || reading.problem == nullptr)
        return true;
    report.result = edit_held;
    report.problem = reading.problem;
    report.line = reading.line;
    return false;
}

// Copies the reader's next `rows` rows into the save, a value a line.
void copy_rows(file_reader& reader, file_replacement& save, long long rows)
{
    static char lines[2 * sizeof reader.buffer + 2];
    constexpr long long rows_a_pass = 100000000;  // their words fit an int
    for (; rows > 0; rows -= rows_a_pass) {
        int words_left = static_cast<int>(3 * (rows < rows_a_pass ? rows : rows_a_pass));
        for (std::size_t got;
             (got = file_read_lines(reader, lines, sizeof lines, &words_left)) > 0;)
            replacement_write(save, lines, got);
    }
}

// The rest of the file as it is, from its next word on, ended by a line
// break: a whole document's rows after its count and theme.
void copy_rest(file_reader& reader, file_replacement& save)
{
    file_only_space_left(reader);
    char last = '\n';
    std::size_t length;
    for (const unsigned char* block; (block = file_read_block(reader, &length)) != nullptr;) {
        replacement_write(save, reinterpret_cast<const char*>(block), length);
        last = static_cast<char>(block[length - 1]);
    }
    if (last != '\n')
        replacement_write(save, "\r\n");
}

void write_row(file_replacement& save, const char* const cells[3])
{
    write_value(save, cells[0]);
    write_value(save, cell_or_empty_word(cells[1]));
    write_value(save, cell_or_empty_word(cells[2]));
}

// The rows of the document with the edit made, after its count and theme,
// read from the file under the folder's lock.
void write_edited_rows(
    file_replacement& save, const char* document_file, const document_edit& edit, long long rows)
{
    if (rows == 0 || !begin_copy_from_target(save))
        return;
    file_reader reader;
    open_reader_at(reader, document_file, 0);
    int skipped = 0;
    file_read_number(reader, &skipped);  // the count
    file_read_number(reader, &skipped);  // the theme
    if (edit.kind == edit_append) {
        copy_rest(reader, save);
    } else {
        copy_rows(reader, save, edit.row - 1);
        static char cells[3][text_size];
        const std::size_t sizes[3] = {name_size, text_size, text_size};
        for (int k = 0; k < 3; k++)
            file_read_word(reader, cells[k], sizes[k]);
        if (edit.kind == edit_set_cell) {
            const char* row[3] = {cells[0], cells[1], cells[2]};
            row[edit.field] = edit.cells[edit.field];
            write_row(save, row);
        }
        copy_rows(reader, save, rows - edit.row);
    }
    if (reader.read_error)
        abandon_replacement(save);
    close_reader(reader);
    end_copy_from_target(save);
}

// Every row next_row() hands out; false when they could not all be had.
bool write_given_rows(file_replacement& save, const document_edit& edit, long long* rows)
{
    const char* cells[3];
    bool failed = false;
    while (edit.next_row(cells, &failed)) {
        write_row(save, cells);
        ++*rows;
    }
    return !failed;
}

// A row appended in one pass over the file: the survey that finds it whole
// copies its rows into the save as it reads them, under the folder's lock.
struct appending {
    file_replacement* save;
    char last;  // the last byte copied
};

void write_appended_header(void* context, int rows, int theme)
{
    file_replacement& save = *static_cast<appending*>(context)->save;
    write_number_value(save, rows + 1);
    write_number_value(save, theme);
}

void copy_appended_rows(void* context, const unsigned char* bytes, std::size_t length)
{
    appending& append = *static_cast<appending*>(context);
    replacement_write(*append.save, reinterpret_cast<const char*>(bytes), length);
    append.last = static_cast<char>(bytes[length - 1]);
}

// False, with nothing written, where the survey cannot tell the document
// whole (a reading then says why, or finds it whole after all) or the save
// cannot begin (which the other way tells); a save whose copy had begun is
// given up.
bool begin_append_in_one_pass(
    file_replacement& save, const char* document_file, edit_report& report)
{
    file_fingerprint expected = empty_fingerprint();
    begin_replacement(save, document_file, &expected);
    leave_written_unhashed(save);  // nothing compares it: the program reads the file again
    if (!begin_copy_from_target(save)) {
        abandon_replacement(save);
        return false;  // the reading first: a held document is told as held
    }
    appending append{&save, '\n'};
    const rows_copy copy{write_appended_header, copy_appended_rows, &append};
    document_survey survey;
    bool whole = survey_document(document_file, survey, &expected, &copy);
    end_copy_from_target(save);
    if (!whole) {
        abandon_replacement(save);
        return false;
    }
    if (append.last != '\n')
        replacement_write(save, "\r\n");  // the file ended in the last word
    expect_content(save, expected);
    keep_replaced_version(save, document_file);
    report.rows = survey.rows;
    return true;
}

long long rows_after(const document_edit& edit, long long rows)
{
    if (edit.kind == edit_append)
        return rows + 1;
    return edit.kind == edit_delete_row ? rows - 1 : rows;
}

// Puts the save in place and tells how it went.
void finish_edit(file_replacement& save, edit_report& report)
{
    if (!finish_replacement(save)) {
        report.result = edit_failed;
        if (save.outcome.problem != file_fine)
            failure_reason(save.outcome, report.reason);
        else
            std::snprintf(report.reason, sizeof report.reason, TEXT_READ_ERROR_NOTHING_WRITTEN);
        return;
    }
    report.result = edit_done;
    report.version_outcome = save.version_outcome;
    report.unsynced = save.unsynced;
    report.outside_change = save.outside_change;
}

}  // namespace

void edit_document(const char* document_file, const document_edit& edit, edit_report& report)
{
    report = edit_report{};
    roll_back_unfinished_rewrites_near(document_file);
    if (edit.kind == edit_append) {
        file_replacement appended;
        if (begin_append_in_one_pass(appended, document_file, report)) {
            write_row(appended, edit.cells);
            finish_edit(appended, report);
            return;
        }
    }
    file_fingerprint now;
    file_reading reading{};
    if (!read_rows(document_file, reading, report, now))
        return;
    bool row_edit = edit.kind == edit_set_cell || edit.kind == edit_delete_row;
    if (row_edit && (edit.row < 1 || edit.row > report.rows)) {
        report.result = edit_no_such_row;
        return;
    }
    long long rows = edit.kind == edit_replace_rows ? edit.row : rows_after(edit, report.rows);
    file_replacement save;
    begin_replacement(save, document_file, &now);
    leave_written_unhashed(save);
    keep_replaced_version(save, document_file);
    write_number_value(save, static_cast<int>(rows));
    write_number_value(
        save, edit.kind == edit_replace_rows && edit.theme >= 0 ? edit.theme : reading.theme);
    long long given = 0;
    if (edit.kind == edit_replace_rows) {
        if (!write_given_rows(save, edit, &given) || given != rows)
            abandon_replacement(save);
    } else {
        write_edited_rows(save, document_file, edit, report.rows);
        if (edit.kind == edit_append)
            write_row(save, edit.cells);
    }
    finish_edit(save, report);
}
