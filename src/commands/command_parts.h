// What the options share: the parsed command line and the commands.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "file_outcome.h"
#include "standard_streams.h"

constexpr int exit_success = 0;
constexpr int exit_file_problem = 1;
constexpr int exit_usage = 2;

// Room for an argument: a file name or path.
constexpr std::size_t argument_size = 4096;

enum print_format { format_text, format_tsv, format_csv, format_md, format_json };

struct command_arguments {
    int argc;
    char** argv;
    int operands;  // arguments that are not options (documents)
    print_format format;
    bool format_given;               // --format was given
    const stream_charset* encoding;  // --encoding's charset, null without it
    bool ignore_case;                // --ignore-case
};

// The charset the operands are in: the locale's or --encoding's where
// arguments are as the terminal typed them, otherwise the file names'.
stream_charset argument_charset(const command_arguments& arguments);

// Says a usage error on standard error and gives its status: the format
// with its texts, which are ASCII or arguments as operand() gives them (the
// form file names take), then where help is. The format is always a
// literal, which the compiler checks against the texts.
[[gnu::format(printf, 1, 2)]] int usage_error(const char* format, ...);
// The same with the texts in a va_list, for a function that takes them on.
[[gnu::format(printf, 1, 0)]] int usage_error_of(const char* format, std::va_list texts);

// The operand `index` (from 0, below `operands`) as a file name; false,
// after a usage message, when it does not fit (which the parser has
// ruled out before a command runs).
bool operand(const command_arguments& arguments, int index, char* out, std::size_t size);

// The first operand, which must name a document of this folder (or, where
// `or_the_list`, list.txt): false, with the reason said, when it does not.
bool document_operand(const command_arguments& arguments, char* file_name, std::size_t size,
    bool or_the_list = false);

// A number counted from 1 (a version, a row): digits only, no sign.
bool counting_number(const char* text, long long* number);

int print_command(const command_arguments& arguments);
int list_command(const command_arguments& arguments);
int check_command(const command_arguments& arguments);
int history_command(const command_arguments& arguments);
int restore_command(const command_arguments& arguments);
int add_command(const command_arguments& arguments);
int set_command(const command_arguments& arguments);
int delete_command(const command_arguments& arguments);
int new_command(const command_arguments& arguments);
int unlist_command(const command_arguments& arguments);
int import_command(const command_arguments& arguments);
int merge_command(const command_arguments& arguments);
int find_command(const command_arguments& arguments);
int textconv_command(const command_arguments& arguments);
int git_setup_command(const command_arguments& arguments);

// How a file is named in a message.
enum file_naming { named_by_file_name, named_by_document };

// "FILE:LINE: " (no line when it is 0) on the stream; on standard error
// after "tasknote: ".
void put_file_place(standard_stream stream, const char* file, file_naming naming, long long line);

// The place, then the (GBK) reason and a line break.
void put_file_problem(standard_stream stream, const char* file, file_naming naming, long long line,
    const char* reason);

// --find's rows, printed as --print prints rows, each after its place (the
// document's GBK name and the row's number): in text as tab-separated
// lines, as grep prints them, with no head.
void begin_found_rows(print_format format);
void print_found_row(const char* gbk_document, long long row, const char* name,
    const char* description, const char* remark);
void end_found_rows();

// "list.txt:LINE: NAME: problem" for an entry of the list that cannot be
// opened.
void put_entry_problem(
    standard_stream stream, const char* entry_name, const char* problem, long long line);

// For a command that reads each listed document once: true when `gbk_name`
// was asked about since forget_seen() (of the first ones, as many as the
// list has slots).
bool seen_before(const char* gbk_name);
void forget_seen();

// After a save that went through: on standard error, that what it
// replaced (`replaced`, GBK: "修改前的内容") could not be kept as a version,
// and that the replacement may not last a crash, where the outcomes say so;
// also which version keeps what another program wrote to the file in the
// same moment (`outside_change`, 0: nothing).
void put_save_warnings(const char* file_name, const char* replaced, const file_outcome& version,
    const file_outcome& unsynced, long long outside_change = 0);

// The document list's file, as the options name it.
constexpr char list_file[] = "list.txt";

// The last part of a path: what follows its last slash or backslash.
const char* bare_name(const char* path);

// "list.txt:LINE: reason" on standard error, for a list that does not read
// whole.
void put_list_problem(long long line, const char* problem);

// The help text of this build.
extern const char help_text[];
