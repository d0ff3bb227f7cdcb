// --history and --restore: the versions a document's saves kept, and one
// of them put back as the document.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "command_parts.h"
#include "document_names.h"
#include "document_versions.h"
#include "file_readings.h"
#include "program_texts.h"
#include "stream_text.h"

namespace {

// The version's time as the local clock showed it: 2026-12-25 03:21:12.
void put_time(long long seconds)
{
    std::time_t time = static_cast<std::time_t>(seconds);
    // The question mark is what gets printed when localtime returns null for a time it cannot
    // convert.
    char text[32] = "?";
    if (const std::tm* local = std::localtime(&time))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    put_ascii(standard_output, text);
}

// Handed to read_versions by history_command and prints one line for a version: number, time and
// row count, split by tabs. The unsaved mark and the problem come after these, so the first three
// columns keep their places whether or not either is present.
void list_version(const version_reading& version)
{
    put_number(standard_output, version.number);
    put_ascii(standard_output, "\t");
    put_time(version.modified);
    put_ascii(standard_output, "\t");
    put_number(standard_output, version.rows);
    if (version.unsaved) {
        put_ascii(standard_output, "\t");
        put_gbk(standard_output, TEXT_UNSAVED_VERSION_MARK, style_screen);
    }
    if (version.problem != nullptr) {
        put_ascii(standard_output, "\t");
        put_gbk(standard_output, version.problem, style_screen);
    }
    put_ascii(standard_output, "\n");
}

// Turns any result but restore_done, which restore_command has ruled out before the call, into one
// message on standard error.
void put_restore_problem(const char* file_name, const restore_report& report)
{
    // Room for a reason plus the wording around it; snprintf cuts a longer text instead of running
    // past the end.
    char text[reason_size + 96];
    switch (report.result) {
    case restore_no_versions:
        put_file_problem(standard_error, file_name, named_by_file_name, 0, TEXT_NO_OLD_VERSIONS);
        return;
    case restore_no_such_version:
        std::snprintf(text, sizeof text, TEXT_NO_SUCH_VERSION, report.number);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, text);
        return;
    // Both held cases name report.held_file and its line, not the file the user asked for, because
    // the problem lies there.
    case restore_version_held:
    case restore_document_held:
        std::snprintf(text, sizeof text, TEXT_CANNOT_RESTORE_BECAUSE, report.problem);
        put_file_problem(standard_error, report.held_file, named_by_file_name, report.line, text);
        return;
    default:
        std::snprintf(text, sizeof text, TEXT_NOT_RESTORED_BECAUSE, report.reason);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, text);
        return;
    }
}

}  // namespace

bool document_operand(
    const command_arguments& arguments, char* file_name, std::size_t size, bool or_the_list)
{
    if (!operand(arguments, 0, file_name, size))
        return false;
    // Compared before document_file_problem is asked, so the list's own name passes whatever that
    // check would say of it.
    if (or_the_list && std::strcmp(file_name, list_file) == 0)
        return true;
    const char* problem = document_file_problem(file_name);
    if (problem == nullptr)
        return true;
    put_file_problem(standard_error, file_name, named_by_file_name, 0, problem);
    return false;
}

int history_command(const command_arguments& arguments)
{
    char file_name[argument_size];
    if (!document_operand(arguments, file_name, sizeof file_name))
        return exit_file_problem;
    // The versions go to standard output before the document itself is looked at, so they are
    // shown even when the command then fails.
    int versions = read_versions(file_name, list_version);
    // The document itself: a folder, a pipe or a link loop of its name, or a
    // save of it that never finished, is told as --print would tell it.
    file_reading document;
    look_at_document_file(file_name, document);
    const char* problem = document.found ? document.problem : TEXT_NO_SUCH_FILE;
    // A missing document is no failure while versions of it remain: with 3 versions and no file
    // the exit is success, with 0 versions it is "no such file". A document that is found but has
    // a problem fails even with 3 versions listed.
    if (problem == nullptr || (versions > 0 && !document.found))
        return exit_success;
    put_file_problem(standard_error, file_name, named_by_file_name, 0, problem);
    return exit_file_problem;
}

int restore_command(const command_arguments& arguments)
{
    char file_name[argument_size];
    char number_text[argument_size];
    // Stays 0 when no version is given, and restore_version is passed that 0.
    long long number = 0;
    // Checked ahead of the document's name, so a malformed number ends as a usage error before
    // anything is restored.
    if (arguments.operands > 1 && operand(arguments, 1, number_text, sizeof number_text)
        && !counting_number(number_text, &number))
        return usage_error("'%s' is not a version number", number_text);
    if (!document_operand(arguments, file_name, sizeof file_name))
        return exit_file_problem;
    restore_report report;
    restore_version(file_name, number, report);
    if (report.result != restore_done) {
        put_restore_problem(file_name, report);
        return exit_file_problem;
    }
    char text[reason_size + 96];
    // Takes the number from the report, since the local one is still 0 when the user named no
    // version.
    std::snprintf(text, sizeof text, TEXT_VERSION_RESTORED, report.number);
    put_file_place(standard_output, file_name, named_by_file_name, 0);
    put_gbk(standard_output, text, style_raw);
    // The restore is done by now, so warnings leave the exit status at success.
    put_save_warnings(file_name, TEXT_CONTENT_BEFORE_RESTORE, report.version_outcome,
        file_outcome{file_fine, 0}, report.outside_change);
    return exit_success;
}
