// --git-setup: what a notebook kept in git needs, written in the current
// folder and in the clone's configuration, saying what it did:
//
//     .gitattributes  the text conversion and the merge driver for every
//                     file, and no line-end conversion of the GBK CR LF files
//     .gitignore      the program's own files, .tasknote-*
//     git config      the commands of both, with this program's absolute
//                     path, so that PATH does not matter
//
// Lines already there are left as they are and none is removed; running it
// again changes nothing. git runs from an argument list, never a shell.
#include <cstdio>
#include <cstring>

#include "command_parts.h"
#include "file_reader.h"
#include "file_replacement.h"
#include "other_programs.h"
#include "program_texts.h"
#include "save_failure.h"
#include "stream_text.h"

namespace {

const char* const attribute_lines[] = {
    "* diff=tasknote merge=tasknote -text",
    ".gitattributes !diff !merge !text",
    ".gitignore !diff !merge !text",
};
const char* const ignore_lines[] = {".tasknote-*"};

// A file of lines as git reads them (LF, or CR LF), small enough to hold.
struct line_file {
    char bytes[65536];
    std::size_t length;
    bool found;
    bool too_large;
    file_outcome unread;  // why the file could not be read whole, file_fine when it was
};

line_file current;

void read_line_file(const char* file_name)
{
    current.length = 0;
    current.found = false;
    current.too_large = false;
    file_reader reader;
    open_reader(reader, file_name);
    current.found = reader.opened.problem == file_fine;
    std::size_t got = 0;
    for (const unsigned char* block; (block = file_read_block(reader, &got)) != nullptr;) {
        if (current.length + got >= sizeof current.bytes) {
            current.too_large = true;
            break;
        }
        std::memcpy(current.bytes + current.length, block, got);
        current.length += got;
    }
    // A file read only in part is never written back shorter.
    current.unread = file_outcome{file_fine, 0};
    if (reader.read_error)
        current.unread = file_outcome{file_unverified, 0};
    else if (reader.opened.problem != file_fine && reader.opened.problem != file_missing)
        current.unread = reader.opened;
    close_reader(reader);
    current.bytes[current.length] = '\0';
}

bool has_line(const char* wanted)
{
    std::size_t length = std::strlen(wanted);
    for (const char* at = current.bytes; at < current.bytes + current.length;) {
        const char* end = std::strchr(at, '\n');
        if (end == nullptr)
            end = current.bytes + current.length;
        std::size_t line = static_cast<std::size_t>(end - at);
        if (line > 0 && at[line - 1] == '\r')
            line--;
        if (line == length && std::strncmp(at, wanted, length) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// Adds the lines the file lacks at its end, as a save does; true when the
// file holds them all.
bool add_lines(const char* file_name, const char* const* lines, int count)
{
    read_line_file(file_name);
    if (current.too_large) {
        put_file_problem(
            standard_error, file_name, named_by_file_name, 0, TEXT_SETUP_FILE_TOO_LARGE);
        return false;
    }
    if (current.unread.problem != file_fine) {
        char reason[reason_size];
        failure_reason(current.unread, reason);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, reason);
        return false;
    }
    int missing = 0;
    for (int i = 0; i < count; i++)
        if (!has_line(lines[i]))
            missing++;
    if (missing == 0) {
        put_file_problem(
            standard_output, file_name, named_by_file_name, 0, TEXT_SETUP_ALREADY_THERE);
        return true;
    }
    file_fingerprint before = fingerprint_of(file_name);
    static file_replacement save;
    begin_replacement(save, file_name, &before);
    replacement_write(save, current.bytes, current.length);
    if (current.length > 0 && current.bytes[current.length - 1] != '\n')
        replacement_write(save, "\n");
    for (int i = 0; i < count; i++)
        if (!has_line(lines[i])) {
            replacement_write(save, lines[i]);
            replacement_write(save, "\n");
        }
    if (!finish_replacement(save)) {
        char reason[reason_size];
        failure_reason(save.outcome, reason);
        put_file_problem(standard_error, file_name, named_by_file_name, 0, reason);
        return false;
    }
    for (int i = 0; i < count; i++)
        if (!has_line(lines[i])) {
            put_file_place(standard_output, file_name, named_by_file_name, 0);
            put_gbk(standard_output, TEXT_SETUP_ADDED, style_raw);
            put_file_name(standard_output, lines[i]);
            put_ascii(standard_output, "\n");
        }
    return true;
}

// A word as a POSIX shell reads it back (git runs these commands through
// its shell): in single quotes, a quote ended, escaped and begun again.
void shell_quoted(const char* word, char* out, std::size_t size)
{
    std::size_t used = 0;
    auto put = [&](char c) {
        if (used + 1 < size)
            out[used++] = c;
    };
    put('\'');
    for (const char* at = word; *at != '\0'; at++) {
        if (*at == '\'') {
            put('\'');
            put('\\');
            put('\'');
        }
        put(*at);
    }
    put('\'');
    out[used] = '\0';
}

bool set_config(const char* key, const char* value)
{
    const char* const arguments[] = {"git", "config", key, value, nullptr};
    char output[256];
    if (run_program(arguments, output, sizeof output) != 0) {
        put_file_problem(standard_error, key, named_by_file_name, 0, TEXT_SETUP_CONFIG_FAILED);
        return false;
    }
    put_ascii(standard_output, "git config ");
    put_file_name(standard_output, key);
    put_ascii(standard_output, " ");
    put_file_name(standard_output, value);
    put_ascii(standard_output, "\n");
    return true;
}

}  // namespace

int git_setup_command(const command_arguments&)
{
    char output[argument_size];
    const char* const inside[] = {"git", "rev-parse", "--is-inside-work-tree", nullptr};
    int status = run_program(inside, output, sizeof output);
    if (status < 0 || status == 127) {
        put_file_problem(standard_error, "git", named_by_file_name, 0, TEXT_SETUP_NO_GIT);
        return exit_file_problem;
    }
    if (status != 0 || std::strncmp(output, "true", 4) != 0) {
        put_file_problem(standard_error, ".", named_by_file_name, 0, TEXT_SETUP_NOT_A_WORK_TREE);
        return exit_file_problem;
    }
    char program[argument_size];
    if (!running_program_path(program, sizeof program)) {
        put_file_problem(standard_error, "tasknote", named_by_file_name, 0, TEXT_SETUP_NO_PATH);
        return exit_file_problem;
    }
    char quoted[argument_size + 64];
    shell_quoted(program, quoted, sizeof quoted);
    char textconv[sizeof quoted + 32];
    char driver[sizeof quoted + 32];
    std::snprintf(textconv, sizeof textconv, "%s --textconv", quoted);
    std::snprintf(driver, sizeof driver, "%s --merge %%O %%A %%B %%P", quoted);
    bool done = add_lines(".gitattributes", attribute_lines, 3)
        && add_lines(".gitignore", ignore_lines, 1)
        && set_config("diff.tasknote.textconv", textconv)
        && set_config("merge.tasknote.name", "tasknote: rows merged one by one")
        && set_config("merge.tasknote.driver", driver);
    return done ? exit_success : exit_file_problem;
}
