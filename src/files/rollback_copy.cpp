#include "rollback_copy.h"

#include <cstdio>
#include <cstring>

#include "file_notices.h"
#include "file_platform.h"
#include "file_reader.h"
#include "notebook_lock.h"

namespace {

// The copy: this line, then "<length> <name>\n" naming the file in its
// folder, the old content, and the trailer.
const char copy_magic[] = "tasknote rollback copy 1\n";
constexpr std::size_t magic_size = sizeof copy_magic - 1;
// "\ntasknote copy end " and the content's length (20 digits) and
// fingerprint (three times 16 hex digits), each after a space, then "\n".
constexpr std::size_t trailer_size = 19 + 20 + 3 * (1 + 16) + 1;

const file_platform& platform()
{
    return platform_calls();
}

void format_trailer(const file_fingerprint& content, char (&out)[trailer_size + 1])
{
    std::snprintf(out, sizeof out, "\ntasknote copy end %020lld %016llx %016llx %016llx\n",
        content.size, content.hash_a, content.hash_b, content.pending);
}

// Where the name of a temporary made beside `beside` begins: the directory
// part of both is the same text.
std::size_t directory_part(const char* copy_name)
{
    const char* at = copy_name;
    const char* last = nullptr;
    while ((at = std::strstr(at, kept_copy_prefix)) != nullptr)
        last = at++;
    return last != nullptr ? static_cast<std::size_t>(last - copy_name) : 0;
}

file_outcome write_text(platform_file file, const char* text)
{
    return platform().write_all(file, text, std::strlen(text));
}

file_outcome write_copy_content(rollback_copy& copy, const char* target)
{
    std::size_t directory = directory_part(copy.name);
    if (std::strncmp(target, copy.name, directory) != 0 || target[directory] == '\0')
        return file_outcome{file_failed, 0};
    const char* name_in_folder = target + directory;
    char named[file_system_name_size + 32];
    std::snprintf(named, sizeof named, "%zu %s\n", std::strlen(name_in_folder), name_in_folder);
    file_outcome outcome = write_text(copy.file, copy_magic);
    if (outcome.problem == file_fine)
        outcome = write_text(copy.file, named);
    file_fingerprint content = empty_fingerprint();
    if (outcome.problem == file_fine)
        outcome = copy_part(target, 0, -1, copy.file, &content);
    char trailer[trailer_size + 1];
    format_trailer(content, trailer);
    if (outcome.problem == file_fine)
        outcome = write_text(copy.file, trailer);
    if (outcome.problem == file_fine)
        outcome = platform().sync(copy.file);
    if (outcome.problem == file_fine)
        outcome = platform().sync_directory(copy.name);
    copy.header_size = static_cast<long long>(magic_size + std::strlen(named));
    copy.content_size = content.size;
    return outcome;
}

// --- reading a copy ---------------------------------------------------------------

struct copy_reading {
    platform_file file;
    unsigned char buffer[4096];
    std::size_t length;
    std::size_t position;
};

enum copy_state {
    copy_not_ours,  // no header of the program's: left alone
    copy_torn,      // cut short before the file was touched: never used
    copy_whole,
};

bool read_name(copy_reading& reading, char* name_in_folder, long long* header_size);

// More bytes in the buffer when it is used up; false at the end (or a
// failed read, which makes the copy as good as cut short).
bool refill(copy_reading& reading)
{
    if (reading.position < reading.length)
        return true;
    std::size_t got = 0;
    if (platform().read_some(reading.file, reading.buffer, sizeof reading.buffer, &got).problem
            != file_fine
        || got == 0)
        return false;
    reading.length = got;
    reading.position = 0;
    return true;
}

bool next_byte(copy_reading& reading, unsigned char* byte)
{
    if (!refill(reading))
        return false;
    *byte = reading.buffer[reading.position++];
    return true;
}

// The header: the magic line and the name in the folder. A file that ends
// within the magic line is one of the program's copies cut short.
copy_state read_header(copy_reading& reading, char* name_in_folder, long long* header_size)
{
    unsigned char byte = 0;
    for (std::size_t i = 0; i < magic_size; i++) {
        if (!next_byte(reading, &byte))
            return copy_torn;
        if (byte != static_cast<unsigned char>(copy_magic[i]))
            return copy_not_ours;
    }
    return read_name(reading, name_in_folder, header_size) ? copy_whole : copy_torn;
}

bool read_name(copy_reading& reading, char* name_in_folder, long long* header_size)
{
    unsigned char byte = 0;
    std::size_t length = 0;
    std::size_t digits = 0;
    while (next_byte(reading, &byte) && byte >= '0' && byte <= '9' && digits < 5) {
        length = length * 10 + (byte - '0');
        digits++;
    }
    if (digits == 0 || byte != ' ' || length == 0 || length >= file_system_name_size)
        return false;
    for (std::size_t i = 0; i < length; i++)
        if (!next_byte(reading, reinterpret_cast<unsigned char*>(&name_in_folder[i])))
            return false;
    name_in_folder[length] = '\0';
    if (!next_byte(reading, &byte) || byte != '\n' || std::strlen(name_in_folder) != length)
        return false;
    // A name in the folder, never a way out of it (a copy is no one's to
    // trust: anyone who may write the folder may leave one).
    if (std::strpbrk(name_in_folder, "/\\") != nullptr || std::strcmp(name_in_folder, ".") == 0
        || std::strcmp(name_in_folder, "..") == 0)
        return false;
    *header_size = static_cast<long long>(magic_size + digits + 1 + length + 1);
    return true;
}

// Whether the rest is the content and a trailer that matches it.
bool content_matches_trailer(copy_reading& reading, long long* content_size)
{
    // The last trailer_size bytes read are held back from the fingerprint.
    unsigned char window[sizeof reading.buffer + trailer_size];
    std::size_t kept = 0;
    file_fingerprint content = empty_fingerprint();
    while (refill(reading)) {
        std::size_t length = reading.length - reading.position;
        std::memcpy(window + kept, reading.buffer + reading.position, length);
        reading.position = reading.length;
        kept += length;
        if (kept > trailer_size) {
            fingerprint_bytes(content, window, kept - trailer_size);
            std::memmove(window, window + kept - trailer_size, trailer_size);
            kept = trailer_size;
        }
    }
    char trailer[trailer_size + 1];
    format_trailer(content, trailer);
    *content_size = content.size;
    return kept == trailer_size && std::memcmp(window, trailer, trailer_size) == 0;
}

copy_state read_copy(rollback_copy& copy, char* target, std::size_t target_size)
{
    copy_reading reading{};
    if (platform().open_for_reading(copy.name, &reading.file).problem != file_fine)
        return copy_not_ours;
    char name_in_folder[file_system_name_size] = "";
    copy_state state = read_header(reading, name_in_folder, &copy.header_size);
    if (state == copy_whole && !content_matches_trailer(reading, &copy.content_size))
        state = copy_torn;
    platform().close(reading.file);
    if (state != copy_whole)
        return state;
    int length = std::snprintf(target, target_size, "%.*s%s",
        static_cast<int>(directory_part(copy.name)), copy.name, name_in_folder);
    if (length < 0 || static_cast<std::size_t>(length) >= target_size)
        return copy_not_ours;
    return state;
}

// A copy that could not be used is tried again at every open and save, but
// told only the first time in a run.
bool first_failure_of(const char* copy_name)
{
    static char told[8][file_system_name_size];
    static int count;
    for (int i = 0; i < count; i++)
        if (std::strcmp(told[i], copy_name) == 0)
            return false;
    if (count < 8)
        std::snprintf(told[count++], sizeof told[0], "%s", copy_name);
    return true;
}

// Puts back the file of one copy that no live rewrite holds.
void roll_back(const char* copy_name, void*)
{
    rollback_copy copy{};
    std::snprintf(copy.name, sizeof copy.name, "%s", copy_name);
    // A live rewrite keeps its copy locked (and on Windows not shared for
    // writing): it is not this one's to judge.
    if (platform().open_for_rewriting(copy.name, &copy.file).problem != file_fine)
        return;
    file_outcome held = platform().lock(copy.file, false);
    if (held.problem != file_fine && held.problem != file_no_locks) {
        platform().close(copy.file);
        return;
    }
    char target[file_system_name_size];
    copy_state state = read_copy(copy, target, sizeof target);
    if (state == copy_torn) {
        remove_rollback_copy(copy);
    } else if (state == copy_whole) {
        file_status status;
        file_outcome put_back = platform().status_of(target, &status);
        if (put_back.problem == file_fine)
            put_back = put_back_from_copy(copy, target);
        if (put_back.problem == file_fine) {
            remove_rollback_copy(copy);
            note_file_notice(notice_rolled_back, target, put_back);
        } else if (first_failure_of(copy.name)) {
            note_file_notice(notice_not_rolled_back, target, put_back);
        }
    }
    platform().close(copy.file);
}

// Whoever may write the file may be the one to put it back after a crash:
// the copy gets the file's group and mode where it can (its owner stays
// the one who saves, who keeps reading and writing it).
void share_with_the_files_users(const rollback_copy& copy, const char* target)
{
    file_status of_target;
    file_status of_copy;
    if (platform().status_of(target, &of_target).problem != file_fine
        || platform().status_of(copy.name, &of_copy).problem != file_fine)
        return;
    file_status wanted = of_target;
    wanted.owner = of_copy.owner;
    wanted.mode = (of_target.mode & 0777) | 0600;
    if (!platform().take_attributes(copy.file, &wanted)) {
        wanted.group = of_copy.group;  // not one of the file's group: the mode alone
        platform().take_attributes(copy.file, &wanted);
    }
}

}  // namespace

file_outcome copy_part(const char* from, long long offset, long long length, platform_file to,
    file_fingerprint* copied)
{
    platform_file source;
    file_outcome outcome = platform().open_for_reading(from, &source);
    if (outcome.problem != file_fine)
        return outcome;
    *copied = empty_fingerprint();
    unsigned char buffer[4096];
    long long position = 0;
    while (length < 0 || position < offset + length) {
        std::size_t got = 0;
        outcome = platform().read_some(source, buffer, sizeof buffer, &got);
        if (outcome.problem != file_fine)
            break;
        if (got == 0) {
            if (length >= 0)
                outcome = file_outcome{file_failed, 0};  // shorter than it should be
            break;
        }
        long long end = position + static_cast<long long>(got);
        long long from_here = position < offset ? offset - position : 0;
        long long to_here = length >= 0 && end > offset + length ? offset + length - position
                                                                 : static_cast<long long>(got);
        position = end;
        if (from_here >= to_here)
            continue;
        std::size_t part = static_cast<std::size_t>(to_here - from_here);
        fingerprint_bytes(*copied, buffer + from_here, part);
        outcome = platform().write_all(to, buffer + from_here, part);
        if (outcome.problem != file_fine)
            break;
    }
    platform().close(source);
    return outcome;
}

file_outcome write_rollback_copy(rollback_copy& copy, const char* target)
{
    copy.header_size = 0;
    copy.content_size = 0;
    file_outcome outcome = create_locked_temporary(
        target, kept_copy_prefix, copy.name, sizeof copy.name, &copy.file);
    if (outcome.problem != file_fine)
        return outcome;
    share_with_the_files_users(copy, target);
    outcome = write_copy_content(copy, target);
    if (outcome.problem != file_fine) {
        platform().close(copy.file);
        copy.file = no_platform_file;
        platform().remove(copy.name);
    }
    return outcome;
}

file_outcome overwrite_from(
    const char* target, const char* source, long long offset, long long length)
{
    platform_file file;
    file_outcome outcome = platform().open_for_rewriting(target, &file);
    if (outcome.problem != file_fine)
        return outcome;
    file_fingerprint copied;
    outcome = copy_part(source, offset, length, file, &copied);
    if (outcome.problem == file_fine)
        outcome = platform().set_size(file, copied.size);
    if (outcome.problem == file_fine)
        outcome = platform().sync(file);
    platform().close(file);
    return outcome;
}

file_outcome put_back_from_copy(const rollback_copy& copy, const char* target)
{
    return overwrite_from(target, copy.name, copy.header_size, copy.content_size);
}

file_outcome remove_rollback_copy(rollback_copy& copy)
{
    platform().close(copy.file);
    copy.file = no_platform_file;
    platform().remove(copy.name);
    return platform().sync_directory(copy.name);
}

void keep_rollback_copy(rollback_copy& copy)
{
    platform().close(copy.file);
    copy.file = no_platform_file;
}

void roll_back_unfinished_rewrites(const char* beside)
{
    platform().each_name(beside, kept_copy_prefix, roll_back, nullptr);
}

void roll_back_unfinished_rewrites_near(const char* file_name)
{
    char final_target[file_system_name_size];
    if (platform().final_name(file_name, final_target, sizeof final_target).problem != file_fine)
        std::snprintf(final_target, sizeof final_target, "%s", file_name);
    notebook_lock lock;
    if (take_notebook_lock(lock, final_target).problem != file_fine)
        return;
    roll_back_unfinished_rewrites(final_target);
    platform().clear_leftovers(final_target);
    release_notebook_lock(lock);
}
