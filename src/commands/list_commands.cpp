// --list and --check: the document list, and which files do not read whole.
#include <cstring>

#include "command_parts.h"
#include "conflict_copies.h"
#include "document_names.h"
#include "file_readings.h"
#include "program_texts.h"
#include "state.h"
#include "stream_text.h"

namespace {

// Called for the entries as read_list_entries meets them. An entry with a problem is still listed,
// with the problem as a third column.
void list_entry(int number, const char* entry_name, const char* problem, long long)
{
    put_number(standard_output, number);
    put_ascii(standard_output, "\t");
    put_gbk(standard_output, entry_name, style_screen);
    if (problem != nullptr) {
        put_ascii(standard_output, "\t");
        put_gbk(standard_output, problem, style_screen);
    }
    put_ascii(standard_output, "\n");
}

// What the check found so far.
int problems;

// Findings are the check's result, so they go to standard output; the count kept here decides
// check_command's exit status.
void found_problem(const char* file, file_naming naming, long long line, const char* reason)
{
    put_file_problem(standard_output, file, naming, line, reason);
    problems++;
}

// The names checked, so that a document listed twice is checked once.
char checked[list_slots][file_name_size];
// Only the names below this index count; forget_seen sets it to 0 and leaves the old bytes in
// place.
int checked_count;

// An entry with a problem is reported and counted before seen_before is asked, so it never enters
// the checked names and is reported again if listed again.
void check_entry(int, const char* entry_name, const char* problem, long long line)
{
    if (problem != nullptr) {
        put_entry_problem(standard_output, entry_name, problem, line);
        problems++;
        return;
    }
    if (seen_before(entry_name))
        return;
    file_reading reading;
    read_listed_document(entry_name, nullptr, reading);
    if (reading.problem != nullptr)
        found_problem(entry_name, named_by_document, reading.line, reading.problem);
}

// Lets check_command read the list for the list's own problem alone, ignoring its entries.
void no_entry(int, const char*, const char*, long long)
{
}

// A sync tool's conflict copy beside a file the check read: the other
// machine's changes, out of sight until --merge folds them in.
void found_copy(const char* copy, void* context)
{
    put_file_place(standard_output, static_cast<const char*>(context), named_by_file_name, 0);
    put_ascii(standard_output, TEXT_CONFLICT_COPY);
    put_file_name(standard_output, copy);
    put_ascii(standard_output, "\n");
    problems++;
}

void check_copies_of(const char* file_name)
{
    // The cast only fits the name to the void pointer; found_copy turns it back to const char* and
    // just reads it.
    each_conflict_copy(file_name, found_copy, const_cast<char*>(file_name));
}

void check_copies_of_entry(int, const char* entry_name, const char* problem, long long)
{
    char file_name[file_system_name_size];
    // Entries with a problem are passed over, as are names document_file_name cannot turn into a
    // file name.
    if (problem == nullptr && document_file_name(entry_name, file_name))
        check_copies_of(file_name);
}

}  // namespace

void put_list_problem(long long line, const char* problem)
{
    put_file_problem(standard_error, list_file, named_by_file_name, line, problem);
}

void put_entry_problem(
    standard_stream stream, const char* entry_name, const char* problem, long long line)
{
    // Not a file the program can open: the line of list.txt says which.
    put_file_place(stream, list_file, named_by_file_name, line);
    put_gbk(stream, entry_name, style_screen);
    put_ascii(stream, ": ");
    put_gbk(stream, problem, style_screen);
    put_ascii(stream, "\n");
}

// Tests and records in one call: asked about A, B, A it answers false, false, true. The name must
// fit file_name_size with its terminator, as strcpy does not check.
bool seen_before(const char* gbk_name)
{
    for (int i = 0; i < checked_count; i++)
        if (std::strcmp(checked[i], gbk_name) == 0)
            return true;
    // Once the table is full a new name is not stored and still gets false, so a repeat of it is
    // checked again rather than skipped.
    if (checked_count < list_slots)
        std::strcpy(checked[checked_count++], gbk_name);
    return false;
}

// Needed before a fresh run of seen_before calls, since the names are static and outlast the
// command that stored them.
void forget_seen()
{
    checked_count = 0;
}

int list_command(const command_arguments&)
{
    file_reading reading;
    read_list_entries(list_entry, reading);
    if (reading.problem == nullptr)
        return exit_success;
    put_list_problem(reading.line, reading.problem);
    return exit_file_problem;
}

int check_command(const command_arguments& arguments)
{
    problems = 0;
    forget_seen();
    if (arguments.operands == 0) {
        file_reading list;
        // The list is read three times to order the output: its own problem first, then those of
        // its documents, then the conflict copies.
        read_list_entries(no_entry, list);
        if (list.problem != nullptr)
            found_problem(list_file, named_by_file_name, list.line, list.problem);
        // The reading is reused but its problem is not looked at again, so a fault in the list is
        // counted once.
        read_list_entries(check_entry, list);
        check_copies_of(list_file);
        read_list_entries(check_copies_of_entry, list);
    }
    char file_name[argument_size];
    for (int i = 0; i < arguments.operands; i++) {
        if (!operand(arguments, i, file_name, sizeof file_name))
            return exit_usage;
        file_reading reading;
        read_document_rows(file_name, nullptr, reading);
        // Absence is tested first, so a missing file gives one message, without a line number.
        if (!reading.found)
            found_problem(file_name, named_by_file_name, 0, TEXT_NO_SUCH_FILE);
        else if (reading.problem != nullptr)
            found_problem(file_name, named_by_file_name, reading.line, reading.problem);
        // Copies are looked for even when the file itself is missing or does not read whole.
        check_copies_of(file_name);
    }
    // Conflict copies count too, so a file that reads whole but has one beside it still fails the
    // check.
    return problems == 0 ? exit_success : exit_file_problem;
}
