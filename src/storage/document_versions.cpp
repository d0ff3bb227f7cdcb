#include "document_versions.h"

#include <cstdio>

#include "document_history.h"
#include "file_reader.h"
#include "file_readings.h"
#include "file_replacement.h"
#include "held_line.h"
#include "program_texts.h"

namespace {

// File-wide because a row_sink is a plain function pointer with no context argument; read_version
// zeroes it before each reading.
long long rows_read;

void count_row(const char*, const char*, const char*)
{
    rows_read++;
}

// A version's rows from its record where it has one that is still of its
// file (a version is never changed once kept), otherwise from a reading.
version_reading read_version(const document_version& version)
{
    long long rows = 0;
    if (recorded_rows(version.file_name, &rows))
        return version_reading{
            version.number, version.modified, rows, nullptr, 0, version.file_name, version.unsaved};
    file_reading reading{};
    rows_read = 0;
    read_document_rows(version.file_name, count_row, reading);
    const char* problem = reading.found ? reading.problem : TEXT_NO_SUCH_FILE;
    return version_reading{version.number, version.modified, rows_read, problem, reading.line,
        version.file_name, version.unsaved};
}

// The document as a restore finds it: whether it reads whole, what it
// holds and, where one look tells both, its rows (otherwise -1). A record
// of the last save tells them without a reading while the file is the one
// it wrote and the platform proves it untouched from now on.
long long survey_of_document(
    const char* document_file, file_reading& current, file_fingerprint& content)
{
    long long rows = 0;
    file_stamp stamp{};
    if (unfinished_save(document_file) == nullptr
        && stamp_of_name(document_file, &stamp).problem == file_fine
        && recorded_document_rows(document_file, stamp, &rows)) {
        current = file_reading{true, 0, nullptr, 0};
        content = empty_fingerprint();
        content.size = stamp.size;
        content.stamp = stamp;
        content.hashed = false;
        return rows;
    }
    document_survey survey;
    if (survey_document(document_file, survey, &content)) {
        current = file_reading{true, survey.theme, nullptr, 0};
        return survey.rows;
    }
    content = fingerprint_of(document_file);
    read_document_rows(document_file, nullptr, current);
    return -1;
}

// Copies the version's bytes into the save of the document: file_fine, or
// why the version could not be read whole.
file_outcome copy_into(file_replacement& save, const char* version_file)
{
    file_reader reader;
    open_reader(reader, version_file);
    reader.fingerprinting = false;  // nothing compares what it copies with another content
    std::size_t length;
    for (const unsigned char* block; (block = file_read_block(reader, &length)) != nullptr;)
        replacement_write(save, reinterpret_cast<const char*>(block), length);
    file_outcome outcome = reader.opened;
    if (outcome.problem == file_fine && reader.read_error)
        outcome = file_outcome{file_failed, 0};
    close_reader(reader);
    return outcome;
}

}  // namespace

int read_versions(const char* document_file, version_sink each_version)
{
    version_list list;
    list_versions(document_file, list);
    for (int i = 0; i < list.count; i++)
        each_version(read_version(list.versions[i]));
    return list.count;
}

void restore_version(const char* document_file, long long number, restore_report& report)
{
    report = restore_report{};
    report.number = number;
    version_list list;
    list_versions(document_file, list);
    if (list.count == 0) {
        report.result = restore_no_versions;
        return;
    }
    const document_version* chosen = nullptr;
    for (int i = 0; i < list.count; i++) {
        const document_version& version = list.versions[i];
        if (number == 0 ? !version.unsaved : version.number == number)
            chosen = &version;
    }
    if (chosen == nullptr && number == 0) {
        report.result = restore_no_versions;
        return;
    }
    if (chosen == nullptr) {
        report.result = restore_no_such_version;
        return;
    }
    report.number = chosen->number;
    version_reading version = read_version(*chosen);
    if (version.problem != nullptr) {
        report.result = restore_version_held;
        report.problem = version.problem;
        report.line = version.line;
        std::snprintf(report.held_file, sizeof report.held_file, "%s", chosen->file_name);
        return;
    }
    // What the document holds now is what the save expects to replace.
    file_fingerprint now;
    file_reading current{};
    long long rows = survey_of_document(document_file, current, now);
    if (current.found && current.problem != nullptr) {
        report.result = restore_document_held;
        report.problem = current.problem;
        report.line = current.line;
        std::snprintf(report.held_file, sizeof report.held_file, "%s", document_file);
        return;
    }
    file_replacement save;
    begin_document_replacement(save, document_file, &now, rows);
    leave_written_unhashed(save);
    file_outcome copied = copy_into(save, chosen->file_name);
    if (copied.problem != file_fine)
        abandon_replacement(save);
    if (!finish_replacement(save)) {
        report.result = restore_failed;
        failure_reason(copied.problem != file_fine ? copied : save.outcome, report.reason);
        return;
    }
    report.result = restore_done;
    report.version_outcome = save.version_outcome;
    report.outside_change = save.outside_change;
    // The document is now what the version was, while the version is still
    // the file its record was made of.
    long long version_rows = 0;
    if (recorded_rows(chosen->file_name, &version_rows) && version_rows == version.rows)
        record_document_rows(document_file, version_rows, save.written.stamp);
}
