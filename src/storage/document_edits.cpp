#include "document_edits.h"

#include <cstdio>

#include "document_history.h"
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
// *whole_rows: the rows of a document the survey found whole, -1 for one
// only a reading tells.
bool read_rows(const char* document_file, file_reading& reading, edit_report& report,
    file_fingerprint& now, survey_trust trust, long long* whole_rows)
{
    document_survey survey;
    *whole_rows = -1;
    if (survey_document(document_file, survey, &now, nullptr, trust)) {
        reading = file_reading{true, survey.theme, nullptr, 0};
        report.rows = survey.rows;
        *whole_rows = survey.rows;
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

// A reader's tap that writes into the save.
void take_bytes(void* save, const unsigned char* bytes, std::size_t length)
{
    replacement_write(
        *static_cast<file_replacement*>(save), reinterpret_cast<const char*>(bytes), length);
}

// The reader's next `words` words into the save as they are, with the
// whitespace after the last of them: the rows before an edited one.
void copy_words(file_reader& reader, file_replacement& save, long long words)
{
    file_only_space_left(reader);
    tap_reader(reader, reader_tap{take_bytes, &save});
    word_survey skipped;
    survey_words(reader, words, skipped);
    untap_reader(reader);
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
// read from the file under the folder's lock: every row but the edited one
// copied as it is. False, with the save given up, where the edited row's
// values are not whole (the survey took the file's record for its words).
bool write_edited_rows(
    file_replacement& save, const char* document_file, const document_edit& edit, long long rows)
{
    if (rows == 0 || !begin_copy_from_target(save))
        return true;
    file_reader reader;
    open_reader_at(reader, document_file, 0);
    int skipped = 0;
    file_read_number(reader, &skipped);  // the count
    file_read_number(reader, &skipped);  // the theme
    bool whole = true;
    if (edit.kind != edit_append) {
        copy_words(reader, save, 3 * (edit.row - 1));
        static char cells[3][text_size];
        const std::size_t sizes[3] = {name_size, text_size, text_size};
        for (int k = 0; k < 3; k++) {
            bool cell_whole = false;
            whole = file_read_word(reader, cells[k], sizes[k], &cell_whole) && cell_whole && whole;
        }
        if (edit.kind == edit_set_cell) {
            const char* row[3] = {cells[0], cells[1], cells[2]};
            row[edit.field] = edit.cells[edit.field];
            write_row(save, row);
        }
    }
    copy_rest(reader, save);
    if (reader.read_error || !whole)
        abandon_replacement(save);
    close_reader(reader);
    end_copy_from_target(save);
    return whole;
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
    begin_document_replacement(save, document_file, &expected);
    leave_written_unhashed(save);  // nothing compares it: the program reads the file again
    if (!begin_copy_from_target(save)) {
        abandon_replacement(save);
        return false;  // the reading first: a held document is told as held
    }
    appending append{&save, '\n'};
    const rows_copy copy{write_appended_header, copy_appended_rows, &append};
    document_survey survey;
    bool whole
        = survey_document(document_file, survey, &expected, &copy, survey_trusting_the_record);
    end_copy_from_target(save);
    if (!whole) {
        abandon_replacement(save);
        return false;
    }
    if (append.last != '\n')
        replacement_write(save, "\r\n");  // the file ended in the last word
    expect_content(save, expected);
    keep_replaced_version(save, document_file, survey.rows);  // known only now
    report.rows = survey.rows;
    return true;
}

long long rows_after(const document_edit& edit, long long rows)
{
    if (edit.kind == edit_append)
        return rows + 1;
    return edit.kind == edit_delete_row ? rows - 1 : rows;
}

// Puts the save in place and tells how it went. The document's record then
// holds the rows written, so that the next edit or load may take them from
// it while the file is the one written.
void finish_edit(
    file_replacement& save, const char* document_file, long long rows, edit_report& report)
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
    record_document_rows(document_file, rows, save.written.stamp);
}

// The edit made from a survey that may take the file's record for its
// words (`trust`). False, with nothing written, where the file did not read
// as the record said: the edit is then to be made from a survey of every
// word. (After that survey, a row that does not read whole is a file
// changed meanwhile or a failed read: the save is given up and fails.)
bool edit_rows(
    const char* document_file, const document_edit& edit, edit_report& report, survey_trust trust)
{
    file_fingerprint now;
    file_reading reading{};
    long long whole_rows = -1;
    if (!read_rows(document_file, reading, report, now, trust, &whole_rows))
        return true;
    bool row_edit = edit.kind == edit_set_cell || edit.kind == edit_delete_row;
    if (row_edit && (edit.row < 1 || edit.row > report.rows)) {
        report.result = edit_no_such_row;
        return true;
    }
    long long rows = edit.kind == edit_replace_rows ? edit.row : rows_after(edit, report.rows);
    file_replacement save;
    begin_document_replacement(save, document_file, &now, whole_rows);
    leave_written_unhashed(save);
    write_number_value(save, static_cast<int>(rows));
    write_number_value(
        save, edit.kind == edit_replace_rows && edit.theme >= 0 ? edit.theme : reading.theme);
    long long given = 0;
    if (edit.kind == edit_replace_rows) {
        if (!write_given_rows(save, edit, &given) || given != rows)
            abandon_replacement(save);
    } else {
        if (!write_edited_rows(save, document_file, edit, report.rows)
            && trust == survey_trusting_the_record)
            return false;  // given up, nothing written: the record was wrong
        if (edit.kind == edit_append)
            write_row(save, edit.cells);
    }
    finish_edit(save, document_file, rows, report);
    return true;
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
            finish_edit(appended, document_file, report.rows + 1, report);
            return;
        }
    }
    if (!edit_rows(document_file, edit, report, survey_trusting_the_record))
        edit_rows(document_file, edit, report, survey_every_word);
}
