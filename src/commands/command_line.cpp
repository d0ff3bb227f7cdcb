// The options as getopt_long reads them (command_options.h): in any order,
// "--name=value" or "--name value", a name shortened as long as it stays
// unambiguous, "--" ending the options; every argument that is not an
// option is a document.
// One option chooses the command; --format and --encoding set how it
// prints.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ascii_case.h"
#include "command_options.h"
#include "command_parts.h"
#include "commands.h"
#include "program_texts.h"
#include "save_failure.h"
#include "stream_text.h"

namespace {

// Each value is the index of its row in `options`. An entry added here without a row at the same
// place there would make the options after it act as their neighbours.
enum option_id {
    option_help,
    option_version,
    option_print,
    option_list,
    option_check,
    option_history,
    option_restore,
    option_add,
    option_set,
    option_delete,
    option_new,
    option_unlist,
    option_import,
    option_merge,
    option_find,
    option_textconv,
    option_git_setup,
    option_format,
    option_encoding,
    option_ignore_case,
    option_notebook,
};

// The options in the order of option_id, as getopt_long is given them.
const long_option options[] = {
    {"help", false},
    {"version", false},
    {"print", false},
    {"list", false},
    {"check", false},
    {"history", false},
    {"restore", false},
    {"add", false},
    {"set", false},
    {"delete", false},
    {"new", false},
    {"unlist", false},
    {"import", false},
    {"merge", false},
    {"find", false},
    {"textconv", false},
    {"git-setup", false},
    {"format", true},
    {"encoding", true},
    {"ignore-case", false},
    {"notebook", true},
};
constexpr int option_count = sizeof options / sizeof options[0];

// Works by the distance from the start of the table, so `option` has to point into `options`
// itself, never to a copy: &options[2] gives option_print.
option_id id_of(const long_option* option)
{
    return static_cast<option_id>(option - options);
}

// A command and the documents it takes: at least `fewest`, at most `most`
// (-1: any number).
struct known_command {
    option_id option;
    int fewest;
    int most;
    bool prints_text;  // --encoding applies
    bool takes_paths;  // a document may be any document file, not only one of the notebook
    int (*run)(const command_arguments& arguments);
    const char* operands;  // what it takes, for a usage error (null: the documents' words)
};

// read_request takes each option it has no case for as a command, so such an option needs a row
// here; without one, run_request treats the line as if no command had been given.
const known_command commands[] = {
    {option_print, 1, 1, true, true, print_command, nullptr},
    {option_list, 0, 0, true, false, list_command, nullptr},
    {option_check, 0, -1, true, true, check_command, nullptr},
    {option_history, 1, 1, true, false, history_command, nullptr},
    {option_restore, 1, 2, true, false, restore_command, nullptr},
    {option_add, 2, 4, true, false, add_command, "DOC NAME [DESCRIPTION [REMARK]]"},
    {option_set, 4, 4, true, false, set_command, "DOC ROW FIELD VALUE"},
    {option_delete, 2, 2, true, false, delete_command, "DOC ROW"},
    {option_new, 1, 1, true, false, new_command, "DOC"},
    {option_unlist, 1, 1, true, false, unlist_command, "DOC"},
    {option_import, 1, 2, true, false, import_command, "DOC [FILE]"},
    {option_merge, 1, 4, true, true, merge_command, "BASE OURS THEIRS [PATH], DOC COPY or DOC"},
    {option_find, 1, -1, true, false, find_command, "TEXT [DOC...]"},
    {option_textconv, 1, 1, false, true, textconv_command, "FILE"},
    {option_git_setup, 0, 0, true, false, git_setup_command, nullptr},
};

// --- what the arguments say ---------------------------------------------------

// A piece of the command line: argument `index` from byte `from` on. Index
// 0, the program's own name, is no piece: none was given. What comes before
// `from` is ASCII the parser matched ("--format="), so the piece begins at
// the same byte in every form of the argument.
struct piece {
    int index;
    std::size_t from;
};

constexpr piece no_piece = {0, 0};

// A request built with {} has index 0 in its pieces, and so starts with no format and no encoding.
bool given(piece at)
{
    return at.index > 0;
}

// Points into argv without converting, which is enough to compare a value with ASCII words;
// messages go through quote instead.
const char* text_of(char** argv, piece at)
{
    return argv[at.index] + at.from;
}

// A piece as a message quotes what the user typed: in the form the file
// layer takes names (on Windows UTF-8 of the UTF-16 command line, where
// argv holds only what the ANSI code page can), up to its first '=' when
// `to_equals`.
struct quoted {
    char text[argument_size];
};

// Gives a copy by value, so the text can be passed straight to a message within the same
// expression. For "--colour=red" from byte 2 with `to_equals`, the copy is "colour".
quoted quote(int argc, char** argv, piece at, bool to_equals = false)
{
    char whole[argument_size];
    const char* text = argv[at.index];  // an argument too long to convert
    if (command_argument(argc, argv, at.index, whole, sizeof whole))
        text = whole;
    // The start is held to the text's own length, so a piece can at worst be empty and never
    // begins past the NUL.
    text += std::min(at.from, std::strlen(text));
    std::size_t length = to_equals ? std::strcspn(text, "=") : std::strlen(text);
    quoted out;
    std::snprintf(out.text, sizeof out.text, "%.*s", static_cast<int>(length), text);
    return out;
}

// --- the walk over the arguments --------------------------------------------

enum step_kind { step_option, step_operand, step_done, step_wrong };

// `kind` decides what else counts: an option has its row, its index and perhaps a value, an
// operand has only its index, and the other two kinds leave the rest empty.
struct step {
    step_kind kind;
    const long_option* option;
    piece value;  // an option's value, no_piece when it has none
    int index;    // the argument's
};

struct walk {
    int argc;
    char** argv;
    bool quiet;  // a walk that has been made before says nothing
};

// The position is not part of the walk returned: next_option_event is given only argc and argv. So
// one walk has to be over before another begins, and code inside a loop over next_step must not
// start one, for instance by calling operand. In "C:" the colon gives -C a value.
walk begin_walk(int argc, char** argv, bool quiet)
{
    begin_option_walk(options, option_count, "C:");
    return walk{argc, argv, quiet};
}

// Gives the step back so that next_step can say the error and return in one statement. The
// attribute has the compiler check the arguments against the format, counting from the second
// parameter.
[[gnu::format(printf, 2, 3)]] step wrong(walk& arguments, const char* format, ...)
{
    if (!arguments.quiet) {
        std::va_list texts;
        va_start(texts, format);
        usage_error_of(format, texts);
        va_end(texts);
    }
    return step{step_wrong, nullptr, no_piece, 0};
}

// Whether the long option argument `index` names (after its "--", up to
// any "=") begins more than one option's name.
bool ambiguous(const walk& arguments, int index)
{
    const char* text = arguments.argv[index] + 2;
    std::size_t length = std::strcspn(text, "=");
    int beginning = 0;
    // For "--f" both "find" and "format" count, so it is ambiguous; "--l" begins only "list". The
    // result only chooses the wording of the message, as the parser has already refused the
    // argument.
    for (const long_option& option : options)
        if (std::strncmp(option.name, text, length) == 0)
            beginning++;
    return beginning > 1;
}

// A short option is quoted whole, as typed. A long one is quoted from after its dashes up to any
// '=', because the message supplies the dashes itself and the value is not what was wrong.
step unknown(walk& arguments, int index)
{
    bool long_one = std::strncmp(arguments.argv[index], "--", 2) == 0;
    if (!long_one)
        return wrong(arguments, "unknown option '%s'",
            quote(arguments.argc, arguments.argv, piece{index, 0}).text);
    return wrong(arguments,
        ambiguous(arguments, index) ? "ambiguous option '--%s'" : "unknown option '--%s'",
        quote(arguments.argc, arguments.argv, piece{index, 2}, true).text);
}

step next_step(walk& arguments)
{
    option_event event = next_option_event(arguments.argc, arguments.argv);
    // -C has no row of its own and comes with a letter instead of an option index. Giving it the
    // row of --notebook lets the later code treat both spellings as one option.
    const long_option* option = event.option >= 0 ? &options[event.option]
        : event.letter == 'C'                     ? &options[option_notebook]
                                                  : nullptr;
    switch (event.kind) {
    case event_end:
        return step{step_done, nullptr, no_piece, 0};
    case event_operand:
        return step{step_operand, nullptr, no_piece, event.index};
    case event_unknown:
        return unknown(arguments, event.index);
    case event_value_not_taken:
        return wrong(arguments, "--%s takes no value", option->name);
    case event_value_missing:
        // The row found for -C is named "notebook", so this case keeps the message to the spelling
        // the user typed.
        if (event.letter == 'C')
            return wrong(arguments, "-C needs a folder");
        return wrong(arguments, "--%s needs a value", option->name);
    default:
        break;
    }
    if (option == nullptr)
        return unknown(arguments, event.index);
    // An option without a value gets no_piece whatever the event holds, so given() can be trusted
    // on the result.
    piece value = option->takes_value ? piece{event.value_index, event.value_from} : no_piece;
    return step{step_option, option, value, event.index};
}

// --- the settings -------------------------------------------------------------

bool format_named(const char* value, print_format* format)
{
    // The order is that of print_format, since the index is cast to it. Case does not matter but
    // the name must be whole: "JSON" matches at index 4, "js" not at all. On false, `format` keeps
    // what it held.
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
    const long_option* command;  // the first command option, null for none
    bool help;
    bool version;
    piece format;
    piece encoding;
    bool ignore_case;
    bool notebook;  // -C or --notebook
    int operands;
    piece first_operand;
};

// Null comes back both for no option and for an option that is no command.
const known_command* command_of(const long_option* option)
{
    for (const known_command& command : commands)
        if (option != nullptr && command.option == id_of(option))
            return &command;
    return nullptr;
}

// Walks every argument once; a usage error is said and gives false.
bool read_request(int argc, char** argv, request& asked)
{
    // This is the one walk that is not quiet. It goes first and sees every argument, so the later
    // walks over the same arguments can leave out the messages.
    walk arguments = begin_walk(argc, argv, false);
    for (step next = next_step(arguments); next.kind != step_done; next = next_step(arguments)) {
        if (next.kind == step_wrong)
            return false;
        // Only the first operand's place is kept, for messages; the others are found again by
        // operand(), which walks the arguments anew.
        if (next.kind == step_operand) {
            if (asked.operands++ == 0)
                asked.first_operand = piece{next.index, 0};
            continue;
        }
        switch (id_of(next.option)) {
        case option_help:
            asked.help = true;
            break;
        case option_version:
            asked.version = true;
            break;
        case option_format:
            // A repeated --format or --encoding replaces the one before, so the last one counts.
            asked.format = next.value;
            break;
        case option_encoding:
            asked.encoding = next.value;
            break;
        case option_ignore_case:
            asked.ignore_case = true;
            break;
        case option_notebook:
            // The folder itself is not stored: -C may come several times and each one matters, so
            // enter_notebook_folders collects them in its own walk.
            asked.notebook = true;
            break;
        default:
            // Giving the same command twice is accepted, as both point to one row; "--list
            // --print" is refused with both names.
            if (asked.command != nullptr && asked.command != next.option) {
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

// Checks the whole request before the command runs, so a usage error found here comes before the
// command has done anything. Gives start_the_screens, exit_usage, exit_file_problem or the
// command's own status.
int run_request(int argc, char** argv, const request& asked)
{
    const known_command* command = command_of(asked.command);
    // A line with nothing but -C or --notebook is a request for the screens in that folder, which
    // has been entered by now.
    if (command == nullptr && asked.notebook && asked.operands == 0 && !given(asked.format)
        && !given(asked.encoding) && !asked.ignore_case)
        return start_the_screens;
    if (command == nullptr) {
        // An operand that begins with '-' came after "--": a file's name.
        if (asked.operands > 0 && text_of(argv, asked.first_operand)[0] == '-')
            return usage_error("no option given ('%s' after -- is a document, not an option)",
                quote(argc, argv, asked.first_operand).text);
        if (asked.operands > 0)
            return usage_error(
                "'%s' is not an option", quote(argc, argv, asked.first_operand).text);
        if (asked.ignore_case)
            return usage_error("--ignore-case goes with --find");
        if (!given(asked.format) && !given(asked.encoding))
            return usage_error("no option given");
        return usage_error("--%s goes with --print", given(asked.format) ? "format" : "encoding");
    }
    const char* name = asked.command->name;
    // With one operand, --add falls short of its 2 and the message lists its operand words. Rows
    // without such words go on to the more particular messages below.
    bool counted = asked.operands >= command->fewest
        && (command->most < 0 || asked.operands <= command->most);
    if (command->operands != nullptr && !counted)
        return usage_error("--%s takes %s", name, command->operands);
    if (asked.operands < command->fewest)
        return usage_error("--%s needs a document: %s", name,
            command->takes_paths ? "a name from list.txt or the path of a document file"
                                 : "its name in this folder");
    if (command->most >= 0 && asked.operands > command->most) {
        if (command->most == 0)
            return usage_error(
                "--%s takes no document ('%s')", name, quote(argc, argv, asked.first_operand).text);
        // Among the rows that get this far, only --restore takes two.
        if (command->most == 2)
            return usage_error("--%s takes a document and a version number", name);
        return usage_error("--%s takes one document (the argument that is not an option)", name);
    }
    command_arguments arguments{
        argc, argv, asked.operands, format_text, given(asked.format), nullptr, false};
    char fits[argument_size];
    // Converts each operand once as a trial, so that one too long is refused here and not halfway
    // through a command. operand() has then said why, and only the status is left to return.
    for (int i = 0; i < asked.operands; i++) {
        if (!operand(arguments, i, fits, sizeof fits))
            return exit_usage;
        // Only the first operand may not be empty: a later one can be an empty description or
        // remark, and the first one of --find is the text to look for.
        if (i == 0 && fits[0] == '\0' && command->option != option_find)  // the document
            return usage_error("--%s: an empty argument names no document", name);
    }
    if (given(asked.format)) {
        if (command->option != option_print && command->option != option_import
            && command->option != option_find)
            return usage_error("--format goes with --print, --import or --find, not --%s", name);
        if (!format_named(text_of(argv, asked.format), &arguments.format))
            return usage_error("unknown format '%s' (text, tsv, csv, md or json)",
                quote(argc, argv, asked.format).text);
    }
    // The command gets a pointer to this local, which is valid only until run returns; null there
    // means that no encoding was asked for.
    stream_charset forced = stream_utf8;
    if (given(asked.encoding) && !encoding_named(text_of(argv, asked.encoding), &forced))
        return usage_error(
            "unknown encoding '%s' (utf-8 or gbk)", quote(argc, argv, asked.encoding).text);
    if (given(asked.encoding))
        arguments.encoding = &forced;
    if (asked.ignore_case && command->option != option_find)
        return usage_error("--ignore-case goes with --find, not --%s", name);
    arguments.ignore_case = asked.ignore_case;
    // --textconv has prints_text false, so a given encoding reaches it only through its arguments
    // and leaves the output's charset as it would be without one.
    text_start(given(asked.encoding) && command->prints_text ? &forced : nullptr);
    int status = command->run(arguments);
    // Finishing comes after the command has written its output; if it fails, exit_file_problem
    // replaces even a successful status.
    return text_finish() ? status : exit_file_problem;
}

// A box a save would show on the screens, on standard error as one line:
// the caption, then each paragraph.
void say_box(const char* caption, const char* text)
{
    put_ascii(standard_error, "tasknote: ");
    put_gbk(standard_error, caption, style_screen);
    char paragraph[2 * argument_size];
    // Blank lines between paragraphs vanish: caption "A" with "b\n\nc" becomes "tasknote: A: b:
    // c". A paragraph too long for the buffer is cut, but `at` still moves by its full length, so
    // the next one starts in the right place.
    for (const char* at = text; *at != '\0';) {
        std::size_t length = std::strcspn(at, "\n");
        std::snprintf(paragraph, sizeof paragraph, "%.*s", static_cast<int>(length), at);
        if (length > 0) {
            put_ascii(standard_error, ": ");
            put_gbk(standard_error, paragraph, style_screen);
        }
        at += length;
        while (*at == '\n')
            at++;
    }
    put_ascii(standard_error, "\n");
}

}  // namespace

int usage_error(const char* format, ...)
{
    std::va_list texts;
    va_start(texts, format);
    int status = usage_error_of(format, texts);
    va_end(texts);
    return status;
}

// Takes a va_list so that wrong() and usage_error can share it; the caller keeps the duty of
// va_end. The message may quote arguments and so is written as a file name, while the words around
// it are plain ASCII. The status is fixed, which lets callers return the call itself.
int usage_error_of(const char* format, std::va_list texts)
{
    char message[2 * argument_size];
    std::vsnprintf(message, sizeof message, format, texts);
    put_ascii(standard_error, "tasknote: ");
    put_file_name(standard_error, message);
    put_ascii(standard_error, " (try 'tasknote --help')\n");
    return exit_usage;
}

// `wanted` counts from 0 and has to be below the number of operands. Options in between are
// skipped: in "--add doc -C dir name", operand 1 is "name". On false the usage error has been
// said.
bool operand(const command_arguments& arguments, int wanted, char* out, std::size_t size)
{
    walk again = begin_walk(arguments.argc, arguments.argv, true);
    int count = 0;
    for (step next = next_step(again); next.kind != step_done; next = next_step(again))
        if (next.kind == step_operand && count++ == wanted) {
            if (command_argument(arguments.argc, arguments.argv, next.index, out, size))
                return true;
            break;
        }
    usage_error("a document's name or path is too long");
    return false;
}

// The result points into `path` and lives as long as it does. Both separators count on every
// platform: "a/b\\c" gives "c", and a path ending in a separator gives the empty string.
const char* bare_name(const char* path)
{
    const char* bare = path;
    for (const char* at = path; *at != '\0'; at++)
        if (*at == '/' || *at == '\\')
            bare = at + 1;
    return bare;
}

// The first digit must be 1 to 9, which refuses the empty text, "0", "007" and any sign. On false
// `number` may hold the digits read so far: "12a" leaves 12.
bool counting_number(const char* text, long long* number)
{
    *number = 0;
    if (text[0] < '1' || text[0] > '9')
        return false;
    for (const char* at = text; *at != '\0'; at++) {
        // The size is tested before the next digit is added, so the multiplication below cannot
        // overflow.
        if (*at < '0' || *at > '9' || *number > 99999999999999LL)
            return false;
        *number = *number * 10 + (*at - '0');
    }
    return true;
}

// The three warnings are independent, and one save can give them all, each on its own line. An
// `outside_change` of 0 means there was none; another value is put into the text as a number.
// `text` has twice the room of a reason because it holds one with words around it.
void put_save_warnings(const char* file_name, const char* replaced, const file_outcome& version,
    const file_outcome& unsynced, long long outside_change)
{
    char reason[reason_size];
    char text[2 * reason_size];
    if (outside_change != 0) {
        std::snprintf(text, sizeof text, TEXT_OUTSIDE_CHANGE_KEPT_AS, outside_change);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, text);
    }
    if (version.problem != file_fine) {
        failure_reason(version, reason);
        std::snprintf(text, sizeof text, TEXT_CONTENT_NOT_KEPT_AS_VERSION, replaced, reason);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, text);
    }
    if (unsynced.problem != file_fine) {
        file_outcome_text(unsynced, reason, sizeof reason);
        std::snprintf(text, sizeof text, TEXT_SAVED_NOT_SYNCED, reason);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, text);
    }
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

// `naming` covers only the name; the reason has to be GBK in either case.
void put_file_problem(standard_stream stream, const char* file, file_naming naming, long long line,
    const char* reason)
{
    put_file_place(stream, file, naming, line);
    put_gbk(stream, reason, style_screen);
    put_ascii(stream, "\n");
}

namespace {

// -C DIR and --notebook=DIR, each in its turn, as git -C takes them: a
// relative one from the folder the one before entered. False after saying
// which could not be entered.
bool enter_notebook_folders(int argc, char** argv)
{
    walk again = begin_walk(argc, argv, true);
    for (step next = next_step(again); next.kind != step_done; next = next_step(again)) {
        if (next.kind != step_option || id_of(next.option) != option_notebook)
            continue;
        // Uses the quoted form, not argv, because enter_folder is part of the file layer and takes
        // names in that form.
        quoted folder = quote(argc, argv, next.value);
        file_outcome entered = enter_folder(folder.text);
        if (entered.problem == file_fine)
            continue;
        char reason[reason_size];
        char text[reason_size + 64];
        file_outcome_text(entered, reason, sizeof reason);
        std::snprintf(text, sizeof text, TEXT_CANNOT_ENTER_FOLDER, reason);
        put_file_problem(standard_error, folder.text, named_by_file_name, 0, text);
        // Folders entered before the failing one stay entered, so the caller has to stop here and
        // not run a command from halfway.
        return false;
    }
    return true;
}

}  // namespace

// The order matters: the streams and their charset are ready before the first usage error can be
// said, and the folders are entered before the command runs, so its relative names start from the
// notebook.
int run_command_line(int argc, char** argv)
{
    streams_prepare();
    text_start(nullptr);  // for the usage errors; a command may choose again
    send_boxes_to(say_box);
    request asked{};
    if (!read_request(argc, argv, asked))
        return exit_usage;
    if (asked.notebook && !enter_notebook_folders(argc, argv)) {
        text_finish();
        return exit_file_problem;
    }
    // Help goes before the version, and both before a command, whose operands are then not even
    // counted: "--print --help" prints the help. A folder that cannot be entered has already ended
    // the run by now.
    if (asked.help || asked.version) {
        put_ascii(standard_output, asked.help ? help_text : "tasknote " TASKNOTE_VERSION "\n");
        return text_finish() ? exit_success : exit_file_problem;
    }
    return run_request(argc, argv, asked);
}
