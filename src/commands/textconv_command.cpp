// --textconv: any file git hands a text conversion, as readable text, and
// always status 0, so that one attribute line can cover a whole notebook:
// a document as its rows, list.txt as its entries, a held document as far
// as it reads and then, after a marked line, the rest of its lines, and
// any other file line by line, from GBK where it is GBK. A conversion that
// failed would stop the whole git diff, git show or git log -p.
#include <cstdio>
#include <cstring>

#include "ascii_case.h"
#include "command_parts.h"
#include "file_reader.h"
#include "file_readings.h"
#include "gbk.h"
#include "program_texts.h"
#include "save_failure.h"
#include "stream_text.h"
#include "unicode.h"

namespace {

long long rows_shown;

const char* shown(const char* cell)
{
    return cell_holds_empty_word(cell) ? "" : cell;
}

void show_row(const char* row_name, const char* description, const char* remark)
{
    const char* const cells[3] = {row_name, description, remark};
    for (int k = 0; k < 3; k++) {
        if (k > 0)
            put_ascii(standard_output, "\t");
        put_gbk(standard_output, shown(cells[k]), style_screen);
    }
    put_ascii(standard_output, "\n");
    rows_shown++;
}

void show_entry(int, const char* entry_name, const char*, long long)
{
    put_gbk(standard_output, entry_name, style_screen);
    put_ascii(standard_output, "\n");
    rows_shown++;
}

bool valid_utf8(const char* text, std::size_t length)
{
    for (std::size_t at = 0; at < length;) {
        unsigned int code_point = 0;
        std::size_t taken = 0;
        if (!utf8_decode(text + at, length - at, &code_point, &taken) || taken == 0)
            return false;
        at += taken;
    }
    return true;
}

bool valid_gbk(const unsigned char* text, std::size_t length)
{
    for (std::size_t at = 0; at < length; at++) {
        if (text[at] < 0x80)
            continue;
        if (!gbk_lead_byte(text[at]) || at + 1 >= length || !gbk_trail_byte(text[at + 1]))
            return false;
        at++;
    }
    return true;
}

// A line as it is where it is UTF-8 (ASCII too), converted where it is GBK.
void show_line(char* line, std::size_t length)
{
    line[length] = '\0';
    if (!valid_utf8(line, length) && valid_gbk(reinterpret_cast<unsigned char*>(line), length))
        put_gbk(standard_output, line, style_screen);
    else
        put_ascii(standard_output, line, length);
    put_ascii(standard_output, "\n");
}

// The file's lines from line `first` on (counted as a text editor counts
// them: LF, CR LF or a lone CR ends one). A line too long for the buffer
// is shown in pieces.
void show_lines_from(const char* file_name, long long first)
{
    static char line[65536 + 1];
    std::size_t length = 0;
    long long number = 1;
    bool after_cr = false;
    file_reader reader;
    open_reader(reader, file_name);
    reader.fingerprinting = false;
    std::size_t got = 0;
    for (const unsigned char* block; (block = file_read_block(reader, &got)) != nullptr;) {
        for (std::size_t i = 0; i < got; i++) {
            char byte = static_cast<char>(block[i]);
            if (byte == '\n' && after_cr) {
                after_cr = false;
                continue;
            }
            after_cr = byte == '\r';
            if (byte == '\n' || byte == '\r') {
                if (number >= first)
                    show_line(line, length);
                number++;
                length = 0;
                continue;
            }
            if (length == sizeof line - 1) {
                if (number >= first)
                    show_line(line, length);
                length = 0;
            }
            line[length++] = byte;
        }
    }
    if (length > 0 && number >= first)
        show_line(line, length);
    close_reader(reader);
}

}  // namespace

int textconv_command(const command_arguments& arguments)
{
    char file_name[argument_size];
    if (!operand(arguments, 0, file_name, sizeof file_name))
        return exit_usage;
    stream_charset utf8 = stream_utf8;
    text_start(&utf8);  // what git shows is UTF-8 whatever the locale
    rows_shown = 0;
    file_reading reading{};
    const char* bare = bare_name(file_name);
    // git hands over the file itself or a copy named "XXXXXX_list.txt".
    std::size_t length = std::strlen(bare);
    bool list = equal_in_any_case(bare, list_file)
        || (length > 9 && equal_in_any_case(bare + length - 9, "_list.txt"));
    if (list) {
        read_list_file_entries(file_name, show_entry, reading);
    } else {
        read_document_rows(file_name, nullptr, reading);
        if (reading.found && reading.problem == nullptr) {
            char theme[32];
            std::snprintf(theme, sizeof theme, "(theme %d)\n", reading.theme);
            put_ascii(standard_output, theme);
        }
        read_document_rows(file_name, show_row, reading);
    }
    if (!reading.found || reading.problem == nullptr)
        return exit_success;
    // Not a document at all: nothing of it read as one.
    if (rows_shown == 0 && reading.line <= 1) {
        show_lines_from(file_name, 1);
        return exit_success;
    }
    char mark[reason_size + 64];
    std::snprintf(mark, sizeof mark, TEXT_TEXTCONV_HELD_MARK, reading.line, reading.problem);
    put_gbk(standard_output, mark, style_screen);
    put_ascii(standard_output, "\n");
    show_lines_from(file_name, reading.line);
    return exit_success;
}
