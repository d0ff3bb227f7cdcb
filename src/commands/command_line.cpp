// The options as getopt_long reads them: in any order, "--name=value" or
// "--name value", a name shortened as long as it stays unambiguous, "--"
// ending the options; every argument that is not an option is a document.
// One option chooses the command; --format and --encoding set how it
// prints.
#include <cstdio>
#include <cstring>

#include "ascii_case.h"
#include "command_parts.h"
#include "commands.h"
#include "stream_text.h"

namespace {

enum option_id {
    option_help,
    option_version,
    option_print,
    option_list,
    option_check,
    option_format,
    option_encoding,
};

struct option_spec {
    option_id id;
    const char* name;
    bool takes_value;
};

const option_spec options[] = {
    {option_help, "help", false},
    {option_version, "version", false},
    {option_print, "print", false},
    {option_list, "list", false},
    {option_check, "check", false},
    {option_format, "format", true},
    {option_encoding, "encoding", true},
};

// A command and the documents it takes: at least `fewest`, at most `most`
// (-1: any number).
struct command_spec {
    option_id option;
    int fewest;
    int most;
    bool prints_text;  // --encoding applies
    int (*run)(const command_arguments& arguments);
};

const command_spec commands[] = {
    {option_print, 1, 1, true, print_command},
    {option_list, 0, 0, true, list_command},
    {option_check, 0, -1, true, check_command},
};

// --- the walk over the arguments --------------------------------------------

enum step_kind { step_option, step_operand, step_done, step_wrong };

struct step {
    step_kind kind;
    const option_spec* option;
    const char* value;  // an option's value, null when it has none
    int index;          // the argument's
};

struct walk {
    int argc;
    char** argv;
    int next;
    bool options_over;  // after "--"
    bool quiet;         // a walk that has been made before says nothing
};

step wrong(walk& arguments, const char* format, const char* what)
{
    if (!arguments.quiet) {
        std::fprintf(stderr, "tasknote: ");
        std::fprintf(stderr, format, what);
        std::fprintf(stderr, " (try 'tasknote --help')\n");
    }
    return step{step_wrong, nullptr, nullptr, 0};
}

// The option `text` names (without its "--" and value), exactly or as the
// only one it begins.
const option_spec* find_option(walk& arguments, const char* text, std::size_t length)
{
    const option_spec* found = nullptr;
    int beginning = 0;
    for (const option_spec& option : options) {
        if (std::strncmp(option.name, text, length) != 0)
            continue;
        if (std::strlen(option.name) == length)
            return &option;
        found = &option;
        beginning++;
    }
    if (beginning == 1)
        return found;
    if (!arguments.quiet)
        std::fprintf(stderr, "tasknote: %s option '--%.*s' (try 'tasknote --help')\n",
            beginning == 0 ? "unknown" : "ambiguous", static_cast<int>(length), text);
    return nullptr;
}

step next_step(walk& arguments)
{
    if (arguments.next >= arguments.argc)
        return step{step_done, nullptr, nullptr, 0};
    int index = arguments.next++;
    const char* argument = arguments.argv[index];
    if (arguments.options_over || argument[0] != '-' || argument[1] == '\0')
        return step{step_operand, nullptr, nullptr, index};
    if (argument[1] != '-')
        return wrong(arguments, "unknown option '%s'", argument);
    if (argument[2] == '\0') {
        arguments.options_over = true;
        return next_step(arguments);
    }
    const char* text = argument + 2;
    const char* equals = std::strchr(text, '=');
    std::size_t length
        = equals != nullptr ? static_cast<std::size_t>(equals - text) : std::strlen(text);
    const option_spec* option = find_option(arguments, text, length);
    if (option == nullptr)
        return step{step_wrong, nullptr, nullptr, 0};
    const char* value = equals != nullptr ? equals + 1 : nullptr;
    if (!option->takes_value && value != nullptr)
        return wrong(arguments, "--%s takes no value", option->name);
    if (option->takes_value && value == nullptr) {
        if (arguments.next >= arguments.argc)
            return wrong(arguments, "--%s needs a value", option->name);
        value = arguments.argv[arguments.next++];
    }
    return step{step_option, option, value, index};
}

// --- the settings -------------------------------------------------------------

bool format_named(const char* value, print_format* format)
{
    static const char* const names[] = {"text", "tsv", "csv", "md", "json"};
    for (int i = 0; i < 5; i++) {
        if (equal_in_any_case(value, names[i])) {
            *format = static_cast<print_format>(i);
            return true;
        }
    }
    return false;
}

bool encoding_named(const char* value, stream_charset* charset)
{
    if (equal_in_any_case(value, "utf-8") || equal_in_any_case(value, "utf8"))
        *charset = stream_utf8;
    else if (equal_in_any_case(value, "gbk") || equal_in_any_case(value, "cp936"))
        *charset = stream_gbk;
    else
        return false;
    return true;
}

// What the options asked for.
struct request {
    const option_spec* command;  // the first command option, null for none
    bool help;
    bool version;
    const char* format;
    const char* encoding;
    int operands;
    const char* first_operand;
};

const command_spec* spec_of(const option_spec* option)
{
    for (const command_spec& command : commands)
        if (option != nullptr && command.option == option->id)
            return &command;
    return nullptr;
}

int usage_error(const char* format, const char* what, const char* other = "")
{
    std::fprintf(stderr, "tasknote: ");
    std::fprintf(stderr, format, what, other);
    std::fprintf(stderr, " (try 'tasknote --help')\n");
    return exit_usage;
}

// Walks every argument once; a usage error is said and gives false.
bool read_request(int argc, char** argv, request& asked)
{
    walk arguments{argc, argv, 1, false, false};
    for (step next = next_step(arguments); next.kind != step_done; next = next_step(arguments)) {
        if (next.kind == step_wrong)
            return false;
        if (next.kind == step_operand) {
            if (asked.operands++ == 0)
                asked.first_operand = argv[next.index];
            continue;
        }
        switch (next.option->id) {
        case option_help:
            asked.help = true;
            break;
        case option_version:
            asked.version = true;
            break;
        case option_format:
            asked.format = next.value;
            break;
        case option_encoding:
            asked.encoding = next.value;
            break;
        default:
            if (asked.command != nullptr && asked.command->id != next.option->id) {
                usage_error(
                    "--%s and --%s cannot go together", asked.command->name, next.option->name);
                return false;
            }
            asked.command = next.option;
            break;
        }
    }
    return true;
}

int run_request(int argc, char** argv, const request& asked)
{
    const command_spec* command = spec_of(asked.command);
    if (command == nullptr) {
        if (asked.operands > 0)
            return usage_error("'%s' is not an option", asked.first_operand);
        if (asked.format == nullptr && asked.encoding == nullptr)
            return usage_error("no option given%s", "");
        return usage_error(
            "--%s goes with --print", asked.format != nullptr ? "format" : "encoding");
    }
    const char* name = asked.command->name;
    if (asked.operands < command->fewest)
        return usage_error(
            "--%s needs a document: a name from list.txt or the path of a document file", name);
    if (command->most >= 0 && asked.operands > command->most) {
        if (command->most == 0)
            return usage_error("--%s takes no document ('%s')", name, asked.first_operand);
        return usage_error("--%s takes one document (the argument that is not an option)", name);
    }
    command_arguments arguments{argc, argv, asked.operands, format_text};
    if (asked.format != nullptr) {
        if (command->option != option_print)
            return usage_error("--format goes with --print, not --%s", name);
        if (!format_named(asked.format, &arguments.format))
            return usage_error("unknown format '%s' (text, tsv, csv, md or json)", asked.format);
    }
    stream_charset forced = stream_utf8;
    if (asked.encoding != nullptr && !encoding_named(asked.encoding, &forced))
        return usage_error("unknown encoding '%s' (utf-8 or gbk)", asked.encoding);
    text_start(asked.encoding != nullptr && command->prints_text ? &forced : nullptr);
    int status = command->run(arguments);
    text_finish();
    return status;
}

}  // namespace

bool operand(const command_arguments& arguments, int wanted, char* out, std::size_t size)
{
    walk again{arguments.argc, arguments.argv, 1, false, true};
    int count = 0;
    for (step next = next_step(again); next.kind != step_done; next = next_step(again))
        if (next.kind == step_operand && count++ == wanted)
            return command_argument(arguments.argc, arguments.argv, next.index, out, size);
    return false;
}

void put_file_place(standard_stream stream, const char* file, file_naming naming, long long line)
{
    if (stream == standard_error)
        put_ascii(stream, "tasknote: ");
    if (naming == named_by_document)
        put_gbk(stream, file, style_screen);
    else
        put_file_name(stream, file);
    if (line > 0) {
        put_ascii(stream, ":");
        put_number(stream, line);
    }
    put_ascii(stream, ": ");
}

void put_file_problem(standard_stream stream, const char* file, file_naming naming, long long line,
    const char* reason)
{
    put_file_place(stream, file, naming, line);
    put_gbk(stream, reason, style_screen);
    put_ascii(stream, "\n");
}

int run_command_line(int argc, char** argv)
{
    streams_prepare();
    request asked{};
    if (!read_request(argc, argv, asked))
        return exit_usage;
    if (asked.help || asked.version) {
        put_ascii(standard_output, asked.help ? help_text : "tasknote " TASKNOTE_VERSION "\n");
        text_finish();
        return exit_success;
    }
    return run_request(argc, argv, asked);
}
