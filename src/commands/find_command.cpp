// --find: the rows of the notebook's documents with a cell that contains a
// text, as grep finds lines: status 0 when one was found, 1 when none was,
// 2 when a document could not be read whole.
#include <cstring>

#include "cell_values.h"
#include "command_parts.h"
#include "file_readings.h"
#include "gbk.h"
#include "program_texts.h"
#include "stream_text.h"

namespace {

// The search under way.
struct search_state {
    char text[cell_room];  // GBK
    std::size_t length;
    bool ignore_case;
    const char* document;  // GBK, of the rows read now
    long long row;
    long long found;
    bool failed;  // a document did not read whole
};

search_state search;

char folded(char byte)
{
    return search.ignore_case && byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a')
                                                            : byte;
}

// True when the text begins at `at`, compared a character at a time so that
// no match begins or ends inside a character.
bool begins_at(const char* at)
{
    for (std::size_t i = 0; i < search.length; i++)
        if (at[i] == '\0' || folded(at[i]) != folded(search.text[i]))
            return false;
    return true;
}

bool contains(const char* cell)
{
    if (search.length == 0)
        return true;
    for (const char* at = cell; *at != '\0';) {
        if (begins_at(at))
            return true;
        at += gbk_lead_byte(static_cast<unsigned char>(*at)) && at[1] != '\0' ? 2 : 1;
    }
    return false;
}

void look_at_row(const char* row_name, const char* description, const char* remark)
{
    search.row++;
    // A cell that holds the word for empty is searched as printed: empty.
    const char* const cells[3] = {row_name, description, remark};
    for (const char* cell : cells)
        if (!cell_holds_empty_word(cell) && contains(cell)) {
            print_found_row(search.document, search.row, row_name, description, remark);
            search.found++;
            return;
        }
}

void search_document(const char* gbk_name)
{
    search.document = gbk_name;
    search.row = 0;
    file_reading reading;
    read_listed_document(gbk_name, look_at_row, reading);
    if (!reading.found) {
        put_file_problem(standard_error, gbk_name, named_by_document, 0, TEXT_NO_SUCH_FILE);
        search.failed = true;
    } else if (reading.problem != nullptr) {
        put_file_problem(
            standard_error, gbk_name, named_by_document, reading.line, reading.problem);
        search.failed = true;
    }
}

void search_entry(int, const char* entry_name, const char* problem, long long line)
{
    if (problem != nullptr) {
        put_entry_problem(standard_error, entry_name, problem, line);
        search.failed = true;
        return;
    }
    if (!seen_before(entry_name))
        search_document(entry_name);
}

}  // namespace

int find_command(const command_arguments& arguments)
{
    char typed[argument_size];
    if (!operand(arguments, 0, typed, sizeof typed))
        return exit_usage;
    stream_charset charset = argument_charset(arguments);
    const char* problem
        = cell_value_problem(typed, std::strlen(typed), charset, field_description, search.text);
    if (problem != nullptr)
        return usage_error("text '%s' %s", typed, problem);
    search.length = std::strlen(search.text);
    search.ignore_case = arguments.ignore_case;
    search.found = 0;
    search.failed = false;
    // The documents named are all checked before any is read.
    static char gbk_name[cell_room];
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            forget_seen();
            begin_found_rows(arguments.format);
        }
        for (int i = 1; i < arguments.operands; i++) {
            if (!operand(arguments, i, typed, sizeof typed))
                return exit_usage;
            problem = name_value_problem(typed, std::strlen(typed), charset, gbk_name);
            if (problem != nullptr)
                return usage_error("document '%s' %s", typed, problem);
            if (pass == 1 && !seen_before(gbk_name))
                search_document(gbk_name);
        }
    }
    if (arguments.operands == 1) {
        file_reading list;
        read_list_entries(search_entry, list);
        if (list.problem != nullptr) {
            put_list_problem(list.line, list.problem);
            search.failed = true;
        }
    }
    end_found_rows();
    if (search.failed)
        return exit_usage;
    return search.found > 0 ? exit_success : exit_file_problem;
}
