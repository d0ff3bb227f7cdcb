// What the options share: the parsed command line and the commands.
#pragma once

#include <cstddef>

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
};

// Says a usage error on standard error and gives its status: the format
// with the two texts, which are ASCII or arguments as operand() gives them
// (the form file names take), then where help is.
int usage_error(const char* format, const char* what = "", const char* other = "");

// The operand `index` (from 0, below `operands`) as a file name; false,
// after a usage message, when it does not fit (which the parser has
// ruled out before a command runs).
bool operand(const command_arguments& arguments, int index, char* out, std::size_t size);

int print_command(const command_arguments& arguments);
int list_command(const command_arguments& arguments);
int check_command(const command_arguments& arguments);
int history_command(const command_arguments& arguments);
int restore_command(const command_arguments& arguments);

// How a file is named in a message.
enum file_naming { named_by_file_name, named_by_document };

// "FILE:LINE: " (no line when it is 0) on the stream; on standard error
// after "tasknote: ".
void put_file_place(standard_stream stream, const char* file, file_naming naming, long long line);

// The place, then the (GBK) reason and a line break.
void put_file_problem(standard_stream stream, const char* file, file_naming naming, long long line,
    const char* reason);

// The help text of this build.
extern const char help_text[];
