// --import: a document's rows replaced by those of a tsv, csv or json file
// in the forms --print writes them, so that what --print wrote comes back
// byte for byte. The input is read twice: once to check every value and
// count the rows (nothing is written when one is refused), once for the
// save, which writes the count first.
#include <cstdio>
#include <cstring>

#include "edit_parts.h"
#include "file_reader.h"
#include "input_spool.h"
#include "program_texts.h"
#include "save_failure.h"
#include "state.h"
#include "stream_text.h"
#include "unicode.h"

namespace {

// A field's bytes as read (a value that needs more is too long anyway).
constexpr std::size_t field_room = 4096;

// The input, a byte at a time, and what it has given so far.
struct import_input {
    file_reader reader;
    const unsigned char* block;
    std::size_t length;
    std::size_t at;
    long long line;  // of the next byte, from 1
    print_format format;
    stream_charset charset;
    const char* name;            // for messages
    bool in_rows;                // json: inside the rows' array
    bool rows_over;              // json: after it
    int theme;                   // json: the theme it gave, -1 for none
    bool first_row;              // json: no row of the array read yet
    int fields_read;             // tsv, csv: on the last line
    char fields[4][field_room];  // the cells, and a json member's name
    std::size_t lengths[4];
    char gbk[3][cell_room];
    bool refused;  // a refusal was said
};

import_input in;

int peek_byte()
{
    if (in.at == in.length) {
        in.at = 0;
        in.block = file_read_block(in.reader, &in.length);
        if (in.block == nullptr)
            in.length = 0;
    }
    return in.at < in.length ? in.block[in.at] : -1;
}

int next_byte()
{
    int byte = peek_byte();
    if (byte >= 0)
        in.at++;
    if (byte == '\n')
        in.line++;
    return byte;
}

bool refuse(const char* what, const char* value = nullptr, std::size_t length = 0)
{
    if (!in.refused) {
        put_file_place(standard_error, in.name, named_by_file_name, in.line);
        if (value != nullptr) {
            char shown[field_room + 1];
            std::snprintf(shown, sizeof shown, "%.*s", static_cast<int>(length), value);
            put_ascii(standard_error, "'");
            put_file_name(standard_error, shown);
            put_ascii(standard_error, "' ");
        }
        put_ascii(standard_error, what);
        put_ascii(standard_error, "\n");
    }
    in.refused = true;
    return false;
}

void keep_byte(int field, int byte)
{
    if (field < 4 && in.lengths[field] < field_room)
        in.fields[field][in.lengths[field]++] = static_cast<char>(byte);
}

// --- tsv and csv --------------------------------------------------------------

// One field, quoted or not, up to its separator or the end of its line:
// false at the end of the line or the input.
bool read_field(int field, char separator, bool* line_over)
{
    if (peek_byte() == '"') {
        next_byte();
        for (;;) {
            int byte = next_byte();
            if (byte < 0)
                return refuse("has a quote that is not closed");
            if (byte == '"' && peek_byte() != '"')
                break;
            if (byte == '"')
                next_byte();
            keep_byte(field, byte);
        }
    } else {
        for (int byte = peek_byte(); byte >= 0 && byte != separator && byte != '\n';
             byte = peek_byte())
            keep_byte(field, next_byte());
        if (field < 3 && in.lengths[field] > 0 && in.fields[field][in.lengths[field] - 1] == '\r')
            in.lengths[field]--;  // the line ended in CR LF
    }
    int byte = next_byte();
    if (byte == '\r' && peek_byte() == '\n')
        byte = next_byte();
    *line_over = byte != separator;
    if (byte >= 0 && byte != separator && byte != '\n')
        return refuse("has a quoted field followed by more than its separator");
    return true;
}

// The next line's fields (when `counted`, refused unless there are
// three); false at the end or after a refusal. Empty lines are skipped.
bool read_line(bool counted = true)
{
    char separator = in.format == format_csv ? ',' : '\t';
    while (peek_byte() == '\n' || peek_byte() == '\r')
        next_byte();
    if (peek_byte() < 0)
        return false;
    std::memset(in.lengths, 0, sizeof in.lengths);
    int& fields = in.fields_read;
    fields = 0;
    bool line_over = false;
    long long line = in.line;
    while (!line_over) {
        if (!read_field(fields, separator, &line_over))
            return false;
        fields++;
    }
    if (fields != 3 && counted) {
        in.line = line;
        char text[64];
        std::snprintf(
            text, sizeof text, "has %d fields, not 3 (name, description, remark)", fields);
        return refuse(text);
    }
    return true;
}

bool read_header()
{
    long long line = in.line;
    if (!read_line(false)) {
        if (!in.refused)
            refuse("has no header line (name, description, remark)");
        return false;
    }
    for (int k = 0; k < 3; k++)
        if (in.lengths[k] != std::strlen(field_names[k]) || in.fields_read != 3
            || std::memcmp(in.fields[k], field_names[k], in.lengths[k]) != 0) {
            in.line = line;
            return refuse("is not the header line: name, description, remark");
        }
    return true;
}

// --- json ---------------------------------------------------------------------

void skip_space()
{
    for (int byte = peek_byte(); byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
         byte = peek_byte())
        next_byte();
}

bool expect(char wanted)
{
    skip_space();
    if (peek_byte() == wanted) {
        next_byte();
        return true;
    }
    char text[64];
    std::snprintf(text, sizeof text, "is not json as --print writes it: '%c' expected", wanted);
    return refuse(text);
}

void keep_code_point(int field, unsigned int code_point)
{
    char bytes[4];
    int length = utf8_encode(code_point, bytes);
    for (int i = 0; i < length; i++)
        keep_byte(field, static_cast<unsigned char>(bytes[i]));
}

int hex_digits(int count)
{
    int value = 0;
    for (int i = 0; i < count; i++) {
        int byte = next_byte();
        int digit = byte >= '0' && byte <= '9' ? byte - '0'
            : byte >= 'a' && byte <= 'f'       ? byte - 'a' + 10
            : byte >= 'A' && byte <= 'F'       ? byte - 'A' + 10
                                               : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// After a backslash: the character it stands for.
bool read_escape(int field)
{
    static const char escapes[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
    int escaped = next_byte();
    if (escaped == 'u') {
        int code_point = hex_digits(4);
        if (code_point >= 0xD800 && code_point < 0xDC00 && next_byte() == '\\'
            && next_byte() == 'u') {
            int low = hex_digits(4);
            code_point = low >= 0xDC00 && low < 0xE000
                ? 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00)
                : -1;
        }
        if (code_point < 0 || (code_point >= 0xD800 && code_point < 0xE000))
            return refuse("has a \\u escape that is no character");
        keep_code_point(field, static_cast<unsigned int>(code_point));
        return true;
    }
    for (int i = 0; escapes[i] != '\0'; i += 2)
        if (escapes[i] == escaped) {
            keep_byte(field, static_cast<unsigned char>(escapes[i + 1]));
            return true;
        }
    return refuse("has an escape json does not have");
}

// A character of a charset other than UTF-8 that begins with `lead`, kept
// as UTF-8.
bool read_character(int field, int lead)
{
    char character[4] = {static_cast<char>(lead)};
    std::size_t length = 1;
    std::size_t taken = 0;
    while (next_character(character, length, in.charset, &taken) == no_character && length < 4
        && peek_byte() >= 0x40)
        character[length++] = static_cast<char>(next_byte());
    unsigned int code_point = next_character(character, length, in.charset, &taken);
    if (code_point == no_character || taken != length)
        return refuse("has bytes that are not text of its charset");
    keep_code_point(field, code_point);
    return true;
}

// A string into `field` as UTF-8 (field 3: a member's name).
bool read_string(int field)
{
    if (!expect('"'))
        return false;
    in.lengths[field] = 0;
    for (;;) {
        int byte = next_byte();
        if (byte < 0)
            return refuse("has a string that is not closed");
        if (byte == '"')
            return true;
        if (byte == '\\') {
            if (!read_escape(field))
                return false;
        } else if (byte < 0x80 || in.charset == stream_utf8) {
            keep_byte(field, byte);
        } else if (!read_character(field, byte)) {
            return false;
        }
    }
}

bool member_is(const char* member)
{
    return in.lengths[3] == std::strlen(member)
        && std::memcmp(in.fields[3], member, in.lengths[3]) == 0;
}

bool read_member_name()
{
    return read_string(3) && expect(':');
}

bool read_theme()
{
    skip_space();
    int theme = 0;
    int digits = 0;
    while (peek_byte() >= '0' && peek_byte() <= '9' && digits++ < 3)
        theme = theme * 10 + next_byte() - '0';
    if (digits == 0 || theme > 3)
        return refuse("has a theme that is not 0, 1, 2 or 3");
    in.theme = theme;
    return true;
}

bool unknown_member()
{
    char text[field_room + 64];
    std::snprintf(text, sizeof text, "has a member --print does not write: \"%.*s\"",
        static_cast<int>(in.lengths[3] > 64 ? 64 : in.lengths[3]), in.fields[3]);
    return refuse(text);
}

// The document's members up to the opening of its rows' array.
bool read_to_rows()
{
    if (!expect('{'))
        return false;
    for (bool first = true;; first = false) {
        skip_space();
        if (peek_byte() == '}')
            return refuse("has no rows");
        if ((!first && !expect(',')) || !read_member_name())
            return false;
        if (member_is("rows"))
            break;
        if (!member_is("theme"))
            return unknown_member();
        if (!read_theme())
            return false;
    }
    in.in_rows = true;
    in.first_row = true;
    return expect('[');
}

// The members after the rows' array, and the document's end.
void read_after_rows()
{
    for (;;) {
        skip_space();
        if (peek_byte() == '}') {
            next_byte();
            skip_space();
            if (peek_byte() >= 0)
                refuse("has more after the document's end");
            return;
        }
        if (!expect(',') || !read_member_name())
            return;
        if (!member_is("theme")) {
            unknown_member();
            return;
        }
        if (!read_theme())
            return;
    }
}

bool read_row_object()
{
    if (!expect('{'))
        return false;
    std::memset(in.lengths, 0, sizeof in.lengths);
    bool seen[3] = {false, false, false};
    for (int member = 0; member < 3; member++) {
        if ((member > 0 && !expect(',')) || !read_member_name())
            return false;
        int k = 0;
        while (k < 3 && !member_is(field_names[k]))
            k++;
        if (k == 3 || seen[k])
            return k == 3 ? unknown_member() : refuse("has a row with a member twice");
        seen[k] = true;
        if (!read_string(k))
            return false;
    }
    return expect('}');
}

// The next row of the json document; false at the end of its rows or
// after a refusal.
bool read_json_row()
{
    if (in.rows_over)
        return false;
    if (!in.in_rows && !read_to_rows())
        return false;
    skip_space();
    if (peek_byte() == ']') {
        next_byte();
        in.rows_over = true;
        read_after_rows();
        return false;
    }
    if (!in.first_row && !expect(','))
        return false;
    in.first_row = false;
    return read_row_object();
}

// --- the rows -----------------------------------------------------------------

bool open_input(
    const char* file_name, print_format format, stream_charset charset, const char* shown)
{
    in.format = format;
    in.charset = charset;
    in.name = shown;
    in.block = nullptr;
    in.length = 0;
    in.at = 0;
    in.line = 1;
    in.in_rows = false;
    in.rows_over = false;
    in.theme = -1;
    in.refused = false;
    open_reader_at(in.reader, file_name, 0);
    if (in.reader.opened.problem == file_fine)
        return format == format_json || read_header();
    return false;
}

// The next row, its cells checked and in GBK; false at the end or after a
// refusal (said).
bool next_import_row(const char* cells[3])
{
    long long line = in.line;
    bool read = in.format == format_json ? read_json_row() : read_line();
    if (!read)
        return false;
    long long after = in.line;
    if (in.format != format_json)
        in.line = line;  // a message names the row's line
    for (int k = 0; k < 3; k++) {
        std::size_t length = in.lengths[k];
        const char* text = in.fields[k];
        if (length == 0) {
            text = "\xE7\xA9\xBA";  // UTF-8 of the word for empty: an empty name too
            length = 3;
        }
        stream_charset charset
            = in.format == format_json || in.lengths[k] == 0 ? stream_utf8 : in.charset;
        const char* problem = length >= field_room
            ? "is longer than a cell holds"
            : cell_value_problem(text, length, charset, static_cast<cell_field>(k), in.gbk[k]);
        if (problem != nullptr) {
            char what[96];
            std::snprintf(what, sizeof what, "%s (%s)", problem, field_names[k]);
            return refuse(what, in.fields[k], length > 64 ? 64 : length);
        }
        cells[k] = in.gbk[k];
    }
    in.line = after;
    return true;
}

// The second reading, for the save.
bool give_row(const char* cells[3], bool* failed)
{
    if (next_import_row(cells))
        return true;
    *failed = in.refused;
    close_reader(in.reader);
    return false;
}

}  // namespace

int import_command(const command_arguments& arguments)
{
    value_operand document;
    char file_name[argument_size];
    int status = listed_document(arguments, document, file_name);
    if (status != exit_success)
        return status;
    print_format format = arguments.format_given ? arguments.format : format_tsv;
    if (format != format_tsv && format != format_csv && format != format_json)
        return usage_error("--import reads tsv, csv or json, not the format --print shows");
    static char source[argument_size];
    static char shown[argument_size];
    input_spool spool{no_platform_file, ""};
    if (arguments.operands > 1) {
        if (!operand(arguments, 1, source, sizeof source))
            return exit_usage;
        std::snprintf(shown, sizeof shown, "%s", source);
    } else {
        file_outcome spooled = spool_standard_input(spool);
        if (spooled.problem != file_fine) {
            char reason[reason_size];
            failure_reason(spooled, reason);
            put_file_problem(standard_error, "standard input", named_by_file_name, 0, reason);
            return exit_file_problem;
        }
        std::snprintf(source, sizeof source, "%s", spool.name);
        std::snprintf(shown, sizeof shown, "standard input");
    }
    stream_charset charset
        = arguments.encoding != nullptr ? *arguments.encoding : file_name_charset();
    // The first reading checks every value and counts the rows.
    long long rows = 0;
    const char* cells[3];
    bool opened = open_input(source, format, charset, shown);
    if (!opened && !in.refused) {
        char reason[reason_size];
        failure_reason(in.reader.opened, reason);
        put_file_problem(standard_error, shown, named_by_file_name, 0, reason);
    }
    while (opened && next_import_row(cells))
        rows++;
    close_reader(in.reader);
    status = !opened ? (in.refused ? exit_usage : exit_file_problem)
        : in.refused ? exit_usage
                     : exit_success;
    if (status == exit_success) {
        int theme = in.theme;
        open_input(source, format, charset, shown);
        document_edit edit{edit_replace_rows, rows, 0, {"", "", ""}, give_row, theme};
        edit_report report;
        status = run_edit(document, file_name, edit, report);
        close_reader(in.reader);
        if (status == exit_success && rows > max_rows) {
            char text[128];
            std::snprintf(text, sizeof text, TEXT_IMPORTED_ROWS_BEYOND_SCREEN, rows);
            put_file_problem(standard_error, document.gbk, named_by_document, 0, text);
        }
    }
    drop_spool(spool);
    return status;
}
