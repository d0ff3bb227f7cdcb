// --print: every row of a document, in one of five formats.
#include <cstdio>
#include <cstring>

#include "command_parts.h"
#include "document_names.h"
#include "file_readings.h"
#include "program_texts.h"
#include "stream_text.h"

namespace {

// The columns of a row: --find's place of it, then its cells.
const char* const column_names[5] = {"document", "row", "name", "description", "remark"};
constexpr int place_columns = 2;

// The print under way: its format, the reading of its document (held here,
// not pointed to, so that nothing outlives the print), whether its head is
// out, its rows so far and, for text, the width of each column; for --find
// the place of each row before its cells.
struct print_state {
    print_format format;
    file_reading reading;
    bool head_written;
    long long rows;
    int widths[3];
    bool with_place;
};

print_state print;

// A cell as printed: "空" is how users write an empty cell.
const char* shown(const char* cell)
{
    return cell_holds_empty_word(cell) ? "" : cell;
}

text_style style_of_text_cell()
{
    return print.format == format_md ? style_markdown : style_screen;
}

// A csv or tsv field: quoted where it holds the separator, a quote or a
// line break. None of these bytes can be half of a GBK character.
void put_field(const char* cell, char separator)
{
    bool quoted = false;
    for (const char* at = cell; *at != '\0'; at++)
        quoted = quoted || *at == separator || *at == '"' || *at == '\r' || *at == '\n';
    if (quoted)
        put_literal(standard_output, "\"");
    put_gbk(standard_output, cell, quoted ? style_quoted : style_raw);
    if (quoted)
        put_literal(standard_output, "\"");
}

// A row of json: {"name": "...", "description": "...", "remark": "..."},
// for --find with "document" and "row" first.
void put_json_row(const char* const place[2], const char* const cells[3])
{
    put_literal(standard_output, "{");
    if (place != nullptr) {
        put_literal(standard_output, "\"document\": \"");
        put_gbk(standard_output, place[0], style_json);
        put_literal(standard_output, "\", \"row\": ");
        put_gbk(standard_output, place[1], style_raw);
        put_literal(standard_output, ", ");
    }
    put_literal(standard_output, "\"name\": \"");
    put_gbk(standard_output, cells[0], style_json);
    put_literal(standard_output, "\", \"description\": \"");
    put_gbk(standard_output, cells[1], style_json);
    put_literal(standard_output, "\", \"remark\": \"");
    put_gbk(standard_output, cells[2], style_json);
    put_literal(standard_output, "\"}");
}

// One line of the table: text aligned on the widths (the last column not
// padded; --find's text a tab between cells), md between bars, csv and tsv
// as fields.
void put_line(const char* const* cells, int count)
{
    int last_filled = 0;  // text pads no cell after it
    for (int k = 0; k < count; k++)
        if (cells[k][0] != '\0')
            last_filled = k;
    for (int k = 0; k < count; k++) {
        switch (print.format) {
        case format_text:
            if (print.with_place) {
                if (k > 0)
                    put_literal(standard_output, "\t");
                put_gbk(standard_output, cells[k], style_screen);
                break;
            }
            put_gbk(standard_output, cells[k], style_screen);
            if (k < last_filled)
                put_spaces(print.widths[k] - gbk_columns(cells[k], style_screen) + 2);
            break;
        case format_md:
            if (k == 0)
                put_literal(standard_output, "| ");
            else
                put_literal(standard_output, " | ");
            put_gbk(standard_output, cells[k], style_markdown);
            break;
        default: {
            char separator = print.format == format_csv ? ',' : '\t';
            if (k > 0)
                put_ascii(standard_output, &separator, 1);
            put_field(cells[k], separator);
            break;
        }
        }
    }
    if (print.format == format_md)
        put_literal(standard_output, " |");
    if (print.format == format_csv)
        put_literal(standard_output, "\r\n");
    else
        put_literal(standard_output, "\n");
}

void put_head()
{
    print.head_written = true;
    if (print.format == format_json && print.with_place) {
        put_ascii(standard_output, "{\n  \"rows\": [");
        return;
    }
    if (print.format == format_json) {
        put_ascii(standard_output, "{\n  \"theme\": ");
        put_number(standard_output, print.reading.theme);
        put_ascii(standard_output, ",\n  \"rows\": [");
        return;
    }
    if (print.format == format_text && print.with_place)
        return;  // lines as grep prints them, with no head
    int first = print.with_place ? 0 : place_columns;
    put_line(column_names + first, 5 - first);
    if (print.format == format_md)
        put_ascii(standard_output,
            print.with_place ? "| --- | --- | --- | --- | --- |\n" : "| --- | --- | --- |\n");
}

void put_tail()
{
    if (!print.head_written)
        put_head();
    if (print.format == format_json)
        put_ascii(standard_output, print.rows > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

// A row, after --find's place of it (null for --print's rows).
void put_row(
    const char* const place[2], const char* row_name, const char* description, const char* remark)
{
    if (!print.head_written)
        put_head();
    const char* cells[5] = {"", "", shown(row_name), shown(description), shown(remark)};
    if (print.format == format_json) {
        if (print.rows > 0)
            put_literal(standard_output, ",");
        put_literal(standard_output, "\n    ");
        put_json_row(place, cells + place_columns);
    } else if (place != nullptr) {
        cells[0] = place[0];
        cells[1] = place[1];
        put_line(cells, 5);
    } else {
        put_line(cells + place_columns, 3);
    }
    print.rows++;
}

void print_row(const char* row_name, const char* description, const char* remark)
{
    put_row(nullptr, row_name, description, remark);
}

void measure_row(const char* row_name, const char* description, const char* remark)
{
    const char* const cells[3] = {shown(row_name), shown(description), shown(remark)};
    for (int k = 0; k < 3; k++) {
        int columns = gbk_columns(cells[k], style_of_text_cell());
        if (columns > print.widths[k])
            print.widths[k] = columns;
    }
}

// Whether list.txt lists the document whose file is `file_name`: one with
// no file is an empty document, as the program opens it.
const char* sought_file;
bool sought_listed;

void find_entry(int, const char* entry_name, const char* problem, long long)
{
    char entry_file[argument_size];
    if (problem == nullptr && document_file_name(entry_name, entry_file)
        && std::strcmp(entry_file, sought_file) == 0)
        sought_listed = true;
}

bool listed_document(const char* file_name)
{
    sought_file = file_name;
    sought_listed = false;
    file_reading list;
    read_list_entries(find_entry, list);
    sought_file = nullptr;  // the caller's name is no longer sought
    return sought_listed;
}

}  // namespace

int print_command(const command_arguments& arguments)
{
    char file_name[argument_size];
    if (!operand(arguments, 0, file_name, sizeof file_name))
        return exit_usage;
    // A file that does not open, or that an unfinished save holds, prints
    // nothing: there is no row of it to trust.
    file_reading opened;
    look_at_document_file(file_name, opened);
    if (opened.found && opened.problem != nullptr) {
        put_file_problem(standard_error, file_name, named_by_file_name, 0, opened.problem);
        return exit_file_problem;
    }
    print = print_state{arguments.format, file_reading{}, false, 0, {0, 0, 0}, false};
    file_reading& reading = print.reading;
    if (print.format == format_text) {
        // The widths first: from the lengths of the values where each byte
        // is a column, otherwise from a reading of their own.
        for (int k = 0; k < 3; k++)
            print.widths[k] = gbk_columns(column_names[place_columns + k], style_screen);
        document_survey survey;
        if (survey_document(file_name, survey) && survey.printable) {
            reading.found = true;
            for (int k = 0; k < 3; k++)
                if (survey.longest[k] > print.widths[k])
                    print.widths[k] = survey.longest[k];
        } else {
            read_document_rows(file_name, measure_row, reading);
        }
    }
    if (print.format != format_text || reading.found)
        read_document_rows(file_name, print_row, reading);
    if (!reading.found && !listed_document(file_name)) {
        put_file_problem(standard_error, file_name, named_by_file_name, 0, TEXT_NO_SUCH_FILE);
        return exit_file_problem;
    }
    put_tail();
    if (reading.problem == nullptr)
        return exit_success;
    put_file_problem(standard_error, file_name, named_by_file_name, reading.line, reading.problem);
    return exit_file_problem;
}

void begin_found_rows(print_format format)
{
    print = print_state{format, file_reading{}, false, 0, {0, 0, 0}, true};
}

void print_found_row(const char* gbk_document, long long row, const char* row_name,
    const char* description, const char* remark)
{
    char number[24];
    std::snprintf(number, sizeof number, "%lld", row);
    const char* const place[2] = {gbk_document, number};
    put_row(place, row_name, description, remark);
}

void end_found_rows()
{
    put_tail();
}
