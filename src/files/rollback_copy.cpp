#include "rollback_copy.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "document_history.h"
#include "file_notices.h"
#include "file_platform.h"
#include "file_reader.h"
#include "first_form_copies.h"
#include "notebook_lock.h"
#include "program_texts.h"

namespace {

// The copy: this line, then "<length> <name>\n" naming the file in its
// folder, "<volume> <index> <new size>\n" telling which file that was and
// how long the rewrite makes it, the old content, and the trailer. Copies
// of the first form, which earlier versions of the program wrote, name the
// file without its identity and carry the check of first_form_copies.h in
// their trailer: they are still put back. The second form had a short
// life between the two and never reached a folder of a released version:
// it is left alone and told, never taken for a torn copy and removed. A
// journal (the fourth form) has the same header, then "<volume> <index>\n"
// telling which file holds the content, and the trailer.
const char copy_magic[] = "tasknote rollback copy 3\n";
const char journal_magic[] = "tasknote rollback copy 4\n";
const char* const older_magics[] = {"tasknote rollback copy 1\n", "tasknote rollback copy 2\n"};
constexpr std::size_t magic_size = sizeof copy_magic - 1;
static_assert(sizeof journal_magic == sizeof copy_magic, "every form's magic line is as long");
// "\ntasknote copy end " and the content's length (20 digits) and
// XXH3-128 hash (32 hex digits), each after a space, then "\n".
constexpr std::size_t trailer_size = 19 + 20 + 1 + 32 + 1;

const file_platform& platform()
{
    return platform_calls();
}

void trailer_text(long long size, const content_digest& digest, char (&out)[trailer_size + 1])
{
    std::snprintf(out, sizeof out, "\ntasknote copy end %020lld %016llx%016llx\n", size,
        digest.high, digest.low);
}

void format_trailer(const file_fingerprint& content, char (&out)[trailer_size + 1])
{
    trailer_text(content.size, fingerprint_digest(content), out);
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

// The header after the magic line: the name of `target` in the folder of
// the copy, which file that is, and how long the rewrite makes it.
file_outcome header_lines(const rollback_copy& copy, const char* target, long long new_size,
    char (&out)[file_system_name_size + 96])
{
    std::size_t directory = directory_part(copy.name);
    if (std::strncmp(target, copy.name, directory) != 0 || target[directory] == '\0')
        return file_outcome{file_failed, 0};
    const char* name_in_folder = target + directory;
    file_stamp identity;
    file_outcome outcome = stamp_of_name(target, &identity);
    std::snprintf(out, sizeof out, "%zu %s\n%llu %llu %lld\n", std::strlen(name_in_folder),
        name_in_folder, identity.volume, identity.index, new_size);
    return outcome;
}

// The copy made to last: its bytes, then its name in the folder.
file_outcome sync_copy(const rollback_copy& copy)
{
    file_outcome outcome = platform().sync(copy.file);
    return outcome.problem == file_fine ? platform().sync_directory(copy.name) : outcome;
}

file_outcome write_copy_content(rollback_copy& copy, const char* target, long long new_size)
{
    char named[file_system_name_size + 96];
    file_outcome outcome = header_lines(copy, target, new_size, named);
    if (outcome.problem == file_fine)
        outcome = write_text(copy.file, copy_magic);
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
        outcome = sync_copy(copy);
    std::snprintf(copy.content_file, sizeof copy.content_file, "%s", copy.name);
    copy.content_offset = static_cast<long long>(magic_size + std::strlen(named));
    copy.content_size = content.size;
    copy.content = content;
    return outcome;
}

// The file of a journal's content: the journal's own name in the versions
// folder of the file it names, both in the folder of the journal.
bool journal_content_name(
    const char* journal, const char* name_in_folder, char (&out)[file_system_name_size])
{
    std::size_t directory = directory_part(journal);
    int length = std::snprintf(out, sizeof out, "%.*s%s/%s/%s", static_cast<int>(directory),
        journal, history_folder, name_in_folder, journal + directory);
    return length >= 0 && static_cast<std::size_t>(length) < sizeof out;
}

// Whoever may write the file may be the one to put it back after a crash:
// the copy (and a journal's content) gets the file's group and mode where
// it can (its owner stays the one who saves, who keeps reading and writing
// it).
void share_with_the_files_users(platform_file file, const char* name, const char* target)
{
    file_status of_target;
    file_status of_copy;
    if (platform().status_of(target, &of_target).problem != file_fine
        || platform().status_of(name, &of_copy).problem != file_fine)
        return;
    file_status wanted = of_target;
    wanted.owner = of_copy.owner;
    wanted.mode = (of_target.mode & 0777) | 0600;
    if (!platform().take_attributes(file, &wanted)) {
        wanted.group = of_copy.group;  // not one of the file's group: the mode alone
        platform().take_attributes(file, &wanted);
    }
}

// A journal's content file that no journal names any more (its save was
// killed before the journal was whole, or after its commit): removed. The
// folder's lock is held, and every journal that could be rolled back has
// been, so that one still there is one whose content must stay.
void clear_unnamed_content(const char* content_file, void*)
{
    const char* bare = content_file + directory_part(content_file);
    if (has_temporary_form(bare, kept_copy_prefix) && !platform().name_taken(bare))
        platform().remove(content_file);
}

// The content file made, the document's old content in it, with its
// attributes and time of writing, synced with its directory entry; open
// in content_file, where it is closed.
file_outcome write_journal_content(
    rollback_copy& copy, const char* document_file, long long modified)
{
    char folder[file_system_name_size];
    file_outcome outcome = make_versions_folder(document_file, folder);
    if (outcome.problem != file_fine)
        return outcome;
    char folder_file[file_system_name_size];
    int length = std::snprintf(folder_file, sizeof folder_file, "%s/-", folder);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof folder_file)
        return file_outcome{file_failed, 0};
    platform().each_name(folder_file, kept_copy_prefix, clear_unnamed_content, nullptr);
    platform_file file;
    outcome = platform().create_temporary(
        folder_file, kept_copy_prefix, copy.content_file, sizeof copy.content_file, &file);
    if (outcome.problem != file_fine)
        return outcome;
    share_with_the_files_users(file, copy.content_file, document_file);
    outcome = copy_part(document_file, 0, -1, file, &copy.content);
    if (outcome.problem == file_fine)
        outcome = platform().set_modified(file, modified);
    if (outcome.problem == file_fine)
        outcome = platform().sync(file);
    platform().close(file);
    if (outcome.problem == file_fine)
        outcome = platform().sync_directory(copy.content_file);
    copy.content_offset = 0;
    copy.content_size = copy.content.size;
    return outcome;
}

// The journal beside the document, under the bare name of its content
// file, created exclusively and locked, then written and synced.
file_outcome write_journal(rollback_copy& copy, const char* document_file, long long new_size)
{
    std::snprintf(
        copy.name, sizeof copy.name, "%s", copy.content_file + directory_part(copy.content_file));
    file_outcome outcome = platform().create_new(copy.name, &copy.file);
    if (outcome.problem != file_fine) {
        copy.name[0] = '\0';  // another's: never removed
        return outcome;
    }
    outcome = platform().lock(copy.file, true);
    if (outcome.problem == file_no_locks)
        outcome = file_outcome{file_fine, 0};
    share_with_the_files_users(copy.file, copy.name, document_file);
    char named[file_system_name_size + 96];
    if (outcome.problem == file_fine)
        outcome = header_lines(copy, document_file, new_size, named);
    file_stamp of_content{};
    if (outcome.problem == file_fine)
        outcome = stamp_of_name(copy.content_file, &of_content);
    char trailer[trailer_size + 1];
    format_trailer(copy.content, trailer);
    char text[sizeof journal_magic + sizeof named + 48 + sizeof trailer];
    int length = std::snprintf(text, sizeof text, "%s%s%llu %llu\n%s", journal_magic, named,
        of_content.volume, of_content.index, trailer);
    if (outcome.problem == file_fine)
        outcome = platform().write_all(copy.file, text, static_cast<std::size_t>(length));
    if (outcome.problem == file_fine)
        outcome = sync_copy(copy);
    return outcome;
}

// --- reading a copy ---------------------------------------------------------------

struct copy_reading {
    platform_file file;
    unsigned char buffer[4096];
    std::size_t length;
    std::size_t position;
};

// The header as read: the name in the folder and, in the second form, which
// file that was and how long the rewrite makes it.
struct copy_header {
    char name_in_folder[file_system_name_size];
    bool identified;
    unsigned long long volume;
    unsigned long long index;
    long long new_size;
    long long size;   // in bytes, where the content begins
    bool first_form;  // its trailer holds the first form's check
    bool journal;     // the content is in a file of its own, which this names
    unsigned long long content_volume;
    unsigned long long content_index;
};

enum header_result { header_cut, header_foreign, header_older, header_read };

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

// Up to `most` decimal digits (after a '-' where `signed_number`), then
// `end`; *bytes counts what was taken.
bool read_decimal(copy_reading& reading, std::size_t most, bool signed_number, char end,
    unsigned long long* value, bool* negative, std::size_t* bytes)
{
    unsigned char byte = 0;
    std::size_t digits = 0;
    *value = 0;
    *negative = false;
    bool more = next_byte(reading, &byte);
    (*bytes)++;
    if (more && signed_number && byte == '-') {
        *negative = true;
        more = next_byte(reading, &byte);
        (*bytes)++;
    }
    while (more && byte >= '0' && byte <= '9' && digits < most) {
        *value = *value * 10 + (byte - '0');
        digits++;
        more = next_byte(reading, &byte);
        (*bytes)++;
    }
    return more && digits > 0 && byte == static_cast<unsigned char>(end);
}

bool read_name(copy_reading& reading, copy_header& header, std::size_t* bytes)
{
    unsigned long long length = 0;
    bool negative = false;
    if (!read_decimal(reading, 5, false, ' ', &length, &negative, bytes) || length == 0
        || length >= file_system_name_size)
        return false;
    char* name = header.name_in_folder;
    for (std::size_t i = 0; i < length; i++)
        if (!next_byte(reading, reinterpret_cast<unsigned char*>(&name[i])))
            return false;
    name[length] = '\0';
    unsigned char byte = 0;
    *bytes += length + 1;
    if (!next_byte(reading, &byte) || byte != '\n' || std::strlen(name) != length)
        return false;
    // A name in the folder, never a way out of it (a copy is no one's to
    // trust: anyone who may write the folder may leave one).
    return std::strpbrk(name, "/\\") == nullptr && std::strcmp(name, ".") != 0
        && std::strcmp(name, "..") != 0;
}

bool read_identity(copy_reading& reading, copy_header& header, std::size_t* bytes)
{
    bool negative = false;
    unsigned long long new_size = 0;
    if (!read_decimal(reading, 20, false, ' ', &header.volume, &negative, bytes)
        || !read_decimal(reading, 20, false, ' ', &header.index, &negative, bytes)
        || !read_decimal(reading, 19, true, '\n', &new_size, &negative, bytes))
        return false;
    header.new_size
        = negative ? -static_cast<long long>(new_size) : static_cast<long long>(new_size);
    header.identified = true;
    return true;
}

// The header: the magic line, the name in the folder and the identity. A
// file that ends within the magic line, or whose header does not read, is
// one of the program's copies cut short; one of an older form is told
// apart by its magic line alone.
header_result read_header(copy_reading& reading, copy_header& header)
{
    unsigned char byte = 0;
    // The forms a copy may still be: the first, the second, this one, a journal.
    const char* const magics[4] = {older_magics[0], older_magics[1], copy_magic, journal_magic};
    bool may_be[4] = {true, true, true, true};
    for (std::size_t i = 0; i < magic_size; i++) {
        if (!next_byte(reading, &byte))
            return header_cut;
        bool any = false;
        for (int form = 0; form < 4; form++) {
            may_be[form] = may_be[form] && byte == static_cast<unsigned char>(magics[form][i]);
            any = any || may_be[form];
        }
        if (!any)
            return header_foreign;
    }
    if (may_be[1])
        return header_older;
    std::size_t bytes = magic_size;
    header.identified = false;
    header.first_form = may_be[0];
    header.journal = may_be[3];
    bool negative = false;
    if (!read_name(reading, header, &bytes)
        || (!header.first_form && !read_identity(reading, header, &bytes))
        || (header.journal
            && (!read_decimal(reading, 20, false, ' ', &header.content_volume, &negative, &bytes)
                || !read_decimal(
                    reading, 20, false, '\n', &header.content_index, &negative, &bytes))))
        return header_cut;
    header.size = static_cast<long long>(bytes);
    return header_read;
}

std::size_t trailer_size_of(bool first_form)
{
    return first_form ? first_form_trailer_size : trailer_size;
}

// Whether the rest is the content and a trailer that matches it, in the
// copy's form.
bool content_matches_trailer(copy_reading& reading, bool first_form, long long* content_size)
{
    const std::size_t trailer_length = trailer_size_of(first_form);
    // The last trailer bytes read are held back from the check.
    static_assert(first_form_trailer_size >= trailer_size, "the window holds either trailer");
    unsigned char window[sizeof reading.buffer + first_form_trailer_size];
    std::size_t kept = 0;
    file_fingerprint print = empty_fingerprint();
    first_form_print first_print = first_form_start();
    while (refill(reading)) {
        std::size_t length = reading.length - reading.position;
        std::memcpy(window + kept, reading.buffer + reading.position, length);
        reading.position = reading.length;
        kept += length;
        if (kept > trailer_length) {
            if (first_form)
                first_form_add(first_print, window, kept - trailer_length);
            else
                fingerprint_bytes(print, window, kept - trailer_length);
            std::memmove(window, window + kept - trailer_length, trailer_length);
            kept = trailer_length;
        }
    }
    char trailer[first_form_trailer_size + 1];
    if (first_form) {
        first_form_trailer(first_print, trailer);
        *content_size = first_print.size;
    } else {
        char this_form[trailer_size + 1];
        format_trailer(print, this_form);
        std::memcpy(trailer, this_form, sizeof this_form);
        *content_size = print.size;
    }
    return kept == trailer_length && std::memcmp(window, trailer, trailer_length) == 0;
}

// --- judging a copy ---------------------------------------------------------------

enum copy_state {
    copy_torn,     // the user's, cut short before the file was touched: never used
    copy_whole,    // the old content of the file it names, to be put back
    copy_refused,  // no copy to use (`refusal` says why): left alone
};

// What a look at a copy found, and the file it names.
struct copy_look {
    copy_state state;
    const char* refusal;  // GBK
    char target[file_system_name_size];
    file_stamp target_stamp;  // as the look found the target
    char content_file[file_system_name_size];
    long long content_offset;
    long long content_size;
    bool journal;  // a journal whose content file goes with it
};

// The program's own files (in any letter case, as Windows names them) are
// never rolled back.
bool reserved_name(const char* name_in_folder)
{
    for (std::size_t i = 0; reserved_name_prefix[i] != '\0'; i++) {
        char letter = name_in_folder[i];
        if (letter >= 'A' && letter <= 'Z')
            letter = static_cast<char>(letter - 'A' + 'a');
        if (letter != reserved_name_prefix[i])
            return false;
    }
    return true;
}

void refuse(copy_look& look, const char* why)
{
    look.state = copy_refused;
    look.refusal = why;
}

// Finds the file the copy names, opened without following a link at its
// name: it must be a regular file of the folder, the one the copy was made
// of, and, when root looks at another's copy, owned by the copy's owner.
bool find_target(copy_look& look, const char* copy_name, const copy_header& header,
    const file_stamp& copy_stamp, bool own)
{
    int length = std::snprintf(look.target, sizeof look.target, "%.*s%s",
        static_cast<int>(directory_part(copy_name)), copy_name, header.name_in_folder);
    // A path cut short would name another file than the one the copy was made of.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof look.target) {
        refuse(look, TEXT_COPY_TARGET_MISSING);
        return false;
    }
    if (reserved_name(header.name_in_folder)) {
        refuse(look, TEXT_COPY_POINTS_AT_OWN_FILE);
        return false;
    }
    platform_file target;
    file_outcome opened = platform().open_for_reading(look.target, &target);
    bool found = opened.problem == file_fine && platform().still_named(look.target, target)
        && platform().stamp_of(target, &look.target_stamp).problem == file_fine;
    platform().close(target);
    if (!found) {
        refuse(look,
            opened.problem == file_missing ? TEXT_COPY_TARGET_MISSING
                                           : TEXT_COPY_TARGET_NOT_REGULAR);
        return false;
    }
    file_stamp made_of{};
    made_of.volume = header.volume;
    made_of.index = header.index;
    if (header.identified && !same_file(made_of, look.target_stamp)) {
        refuse(look, TEXT_COPY_TARGET_REPLACED);
        return false;
    }
    if (!own && copy_stamp.owner != look.target_stamp.owner) {
        refuse(look, TEXT_COPY_OWNER_NOT_TARGETS);
        return false;
    }
    return true;
}

// The rest of a journal is its trailer: the content's length and digest.
bool read_trailer(copy_reading& reading, long long* size, content_digest* digest)
{
    char trailer[trailer_size + 1];
    for (std::size_t i = 0; i < trailer_size; i++)
        if (!next_byte(reading, reinterpret_cast<unsigned char*>(&trailer[i])))
            return false;
    trailer[trailer_size] = '\0';
    unsigned char more = 0;
    char again[trailer_size + 1];
    if (next_byte(reading, &more)
        || std::sscanf(trailer, "\ntasknote copy end %20lld %16llx%16llx", size, &digest->high,
               &digest->low)
            != 3)
        return false;
    trailer_text(*size, *digest, again);
    return std::strcmp(trailer, again) == 0;
}

// Whether the file open in `reading` holds `size` bytes of that digest.
bool holds(copy_reading& reading, long long size, const content_digest& digest)
{
    file_fingerprint print = empty_fingerprint();
    for (; refill(reading); reading.position = reading.length)
        fingerprint_bytes(
            print, reading.buffer + reading.position, reading.length - reading.position);
    content_digest found = fingerprint_digest(print);
    return print.size == size && found.high == digest.high && found.low == digest.low;
}

// A journal whose trailer is whole was written after its content file was
// synced: that file must be there, the user's file it names, holding what
// the trailer tells, or the journal is not used.
void judge_journal(copy_look& look, copy_reading& reading, const char* copy_name,
    const file_stamp& copy_stamp, const copy_header& header)
{
    bool named = journal_content_name(copy_name, header.name_in_folder, look.content_file);
    long long size = 0;
    content_digest digest{};
    if (!named || !read_trailer(reading, &size, &digest)) {
        // Its content file, where there is one, goes with it if it is the
        // journal owner's.
        file_stamp of_content{};
        look.journal = named && stamp_of_name(look.content_file, &of_content).problem == file_fine
            && of_content.owner == copy_stamp.owner;
        look.state = copy_torn;
        return;
    }
    long long now = look.target_stamp.size;
    if (size > now && now != header.new_size)
        return refuse(look, TEXT_COPY_TOO_LARGE);
    copy_reading content{};
    file_stamp stamp{};
    file_stamp made{};
    made.volume = header.content_volume;
    made.index = header.content_index;
    bool whole = platform().open_for_reading(look.content_file, &content.file).problem == file_fine
        && platform().still_named(look.content_file, content.file)
        && platform().stamp_of(content.file, &stamp).problem == file_fine && same_file(stamp, made)
        && stamp.owner == copy_stamp.owner && stamp.size == size && holds(content, size, digest);
    platform().close(content.file);
    if (!whole)
        return refuse(look, TEXT_COPY_CONTENT_NOT_ITS);
    look.content_offset = 0;
    look.content_size = size;
    look.journal = true;
    look.state = copy_whole;
}

// Judges the copy open in `reading`, cheapest checks first: only a copy
// that passes all the others is read to its end.
void judge(
    copy_look& look, copy_reading& reading, const char* copy_name, const file_stamp& copy_stamp)
{
    unsigned long user = platform().running_user();
    bool own = copy_stamp.owner == user;
    if (!own && user != 0)
        return refuse(look, TEXT_COPY_OF_ANOTHER_USER);
    copy_header header{};
    header_result read = read_header(reading, header);
    if (read == header_foreign)
        return refuse(look, TEXT_COPY_NOT_A_ROLLBACK_COPY);
    if (read == header_older)
        return refuse(look, TEXT_COPY_OF_AN_OLDER_FORM);
    if (read == header_cut) {
        look.state = own ? copy_torn : copy_refused;
        look.refusal = TEXT_COPY_OF_ANOTHER_USER;
        return;
    }
    if (!find_target(look, copy_name, header, copy_stamp, own))
        return;
    if (header.journal)
        return judge_journal(look, reading, copy_name, copy_stamp, header);
    std::snprintf(look.content_file, sizeof look.content_file, "%s", copy_name);
    look.content_offset = header.size;
    long long content = copy_stamp.size - header.size
        - static_cast<long long>(trailer_size_of(header.first_form));
    if (content < 0) {
        look.state = copy_torn;
        return;
    }
    // The file being rewritten is never shorter than its old content, but
    // for the last cut of a rewrite that makes it shorter.
    long long now = look.target_stamp.size;
    if (content > now && !(header.identified && now == header.new_size))
        return refuse(look, TEXT_COPY_TOO_LARGE);
    look.state = content_matches_trailer(reading, header.first_form, &look.content_size)
        ? copy_whole
        : copy_torn;
}

copy_look look_at_copy(const char* copy_name)
{
    copy_look look{};
    look.state = copy_refused;
    if (!has_temporary_form(copy_name + directory_part(copy_name), kept_copy_prefix)) {
        refuse(look, TEXT_COPY_NAME_NOT_TASKNOTES);
        return look;
    }
    copy_reading reading{};
    file_stamp copy_stamp;
    if (platform().open_for_reading(copy_name, &reading.file).problem == file_fine
        && platform().still_named(copy_name, reading.file)
        && platform().stamp_of(reading.file, &copy_stamp).problem == file_fine)
        judge(look, reading, copy_name, copy_stamp);
    else
        refuse(look, TEXT_COPY_NOT_READABLE);
    platform().close(reading.file);
    return look;
}

// A copy that could not be used is told only the first time in a run (of
// the last ones told, as many as a folder is likely to hold).
bool first_failure_of(const char* copy_name)
{
    constexpr int kept = 32;
    static char told[kept][file_system_name_size];
    static int count;
    for (int i = 0; i < count && i < kept; i++)
        if (std::strcmp(told[i], copy_name) == 0)
            return false;
    std::snprintf(told[count % kept], sizeof told[0], "%s", copy_name);
    count++;
    return true;
}

// Writes the old content back over the file the look found, if the name
// still leads to that very file.
file_outcome put_back_where_found(const rollback_copy& copy, const copy_look& look)
{
    platform_file file;
    file_outcome outcome = platform().open_for_rewriting(look.target, &file);
    file_stamp now;
    if (outcome.problem == file_fine
        && (platform().stamp_of(file, &now).problem != file_fine
            || !same_file(now, look.target_stamp)))
        outcome = file_outcome{file_changed, 0};
    if (outcome.problem == file_fine)
        outcome
            = overwrite_open_file(file, copy.content_file, copy.content_offset, copy.content_size);
    platform().close(file);
    return outcome;
}

// Puts back the file of one copy that no live rewrite holds.
void roll_back(const char* copy_name, void*)
{
    copy_look look = look_at_copy(copy_name);
    if (look.state == copy_refused) {
        if (first_failure_of(copy_name))
            note_file_notice(
                notice_copy_left_alone, copy_name, file_outcome{file_fine, 0}, look.refusal);
        return;
    }
    rollback_copy copy{};
    std::snprintf(copy.name, sizeof copy.name, "%s", copy_name);
    // A live rewrite keeps its copy locked (and on Windows not shared for
    // writing): it is not this one's to judge.
    if (platform().open_for_rewriting(copy.name, &copy.file).problem != file_fine)
        return;
    file_outcome held = platform().lock(copy.file, false);
    if ((held.problem != file_fine && held.problem != file_no_locks)
        || !platform().still_named(copy.name, copy.file)) {
        platform().close(copy.file);
        return;
    }
    std::snprintf(copy.content_file, sizeof copy.content_file, "%s", look.content_file);
    copy.journal = look.journal;
    if (look.state == copy_torn) {
        remove_rollback_copy(copy);
        return;
    }
    copy.content_offset = look.content_offset;
    copy.content_size = look.content_size;
    file_outcome put_back = put_back_where_found(copy, look);
    if (put_back.problem == file_fine) {
        remove_rollback_copy(copy);
        note_file_notice(notice_rolled_back, look.target, put_back);
    } else if (first_failure_of(copy.name)) {
        note_file_notice(notice_not_rolled_back, look.target, put_back);
    }
    platform().close(copy.file);
}

// The search of the folder for a copy that holds a file's old content.
struct unfinished_search {
    file_stamp of_file;
    bool found;
    char copy_name[file_system_name_size];
};

void find_copy_of(const char* copy_name, void* context)
{
    unfinished_search& search = *static_cast<unfinished_search*>(context);
    if (search.found)
        return;
    copy_look look = look_at_copy(copy_name);
    if (look.state == copy_whole && same_file(look.target_stamp, search.of_file)) {
        search.found = true;
        std::snprintf(search.copy_name, sizeof search.copy_name, "%s", copy_name);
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
    // As large as a reader's buffer: a copy of a large file makes few calls.
    unsigned char buffer[65536];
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

file_outcome write_rollback_copy(rollback_copy& copy, const char* target, long long new_size)
{
    copy.content_file[0] = '\0';
    copy.content_offset = 0;
    copy.content_size = 0;
    copy.journal = false;
    file_outcome outcome = create_locked_temporary(
        target, kept_copy_prefix, copy.name, sizeof copy.name, &copy.file);
    if (outcome.problem != file_fine)
        return outcome;
    share_with_the_files_users(copy.file, copy.name, target);
    outcome = write_copy_content(copy, target, new_size);
    if (outcome.problem != file_fine) {
        platform().close(copy.file);
        copy.file = no_platform_file;
        platform().remove(copy.name);
    }
    return outcome;
}

file_outcome write_rollback_journal(
    rollback_copy& copy, const char* document_file, long long new_size, long long modified)
{
    copy.name[0] = '\0';
    copy.file = no_platform_file;
    copy.content_file[0] = '\0';
    copy.content_offset = 0;
    copy.content_size = 0;
    copy.journal = true;
    file_outcome outcome = write_journal_content(copy, document_file, modified);
    if (outcome.problem == file_fine)
        outcome = write_journal(copy, document_file, new_size);
    if (outcome.problem != file_fine) {
        platform().close(copy.file);
        copy.file = no_platform_file;
        if (copy.name[0] != '\0')
            platform().remove(copy.name);
        if (copy.content_file[0] != '\0')
            platform().remove(copy.content_file);
    }
    return outcome;
}

file_outcome overwrite_open_file(
    platform_file file, const char* source, long long offset, long long length)
{
    file_fingerprint copied;
    file_outcome outcome = copy_part(source, offset, length, file, &copied);
    if (outcome.problem == file_fine)
        outcome = platform().set_size(file, copied.size);
    if (outcome.problem == file_fine)
        outcome = platform().sync(file);
    return outcome;
}

file_outcome overwrite_from(
    const char* target, const char* source, long long offset, long long length)
{
    platform_file file;
    file_outcome outcome = platform().open_for_rewriting(target, &file);
    if (outcome.problem != file_fine)
        return outcome;
    outcome = overwrite_open_file(file, source, offset, length);
    platform().close(file);
    return outcome;
}

file_outcome put_back_from_copy(const rollback_copy& copy, const char* target)
{
    return overwrite_from(target, copy.content_file, copy.content_offset, copy.content_size);
}

file_outcome remove_rollback_copy(rollback_copy& copy)
{
    platform().close(copy.file);
    copy.file = no_platform_file;
    platform().remove(copy.name);
    file_outcome synced = platform().sync_directory(copy.name);
    if (copy.journal)
        platform().remove(copy.content_file);
    return synced;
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

namespace {

void note_found(const char*, void* found)
{
    *static_cast<bool*>(found) = true;
}

// A rollback copy or a save's temporary beside `beside`: something a
// killed save left, to be put back or cleared.
bool leftovers_beside(const char* beside)
{
    bool found = false;
    for (const char* prefix : {kept_copy_prefix, save_temporary_prefix})
        platform().each_name(beside, prefix, note_found, &found);
    return found;
}

}  // namespace

void roll_back_unfinished_rewrites_near(const char* file_name)
{
    char final_target[file_system_name_size];
    if (platform().final_name(file_name, final_target, sizeof final_target).problem != file_fine)
        std::snprintf(final_target, sizeof final_target, "%s", file_name);
    // Only a save that writes makes the lock file: a read in a folder
    // where no save was cut short leaves the folder as it is.
    if (!leftovers_beside(final_target))
        return;
    notebook_lock lock;
    if (take_notebook_lock(lock, final_target).problem != file_fine)
        return;
    roll_back_unfinished_rewrites(final_target);
    platform().clear_leftovers(final_target);
    release_notebook_lock(lock);
}

bool unfinished_rewrite_of(const char* file_name, char* gbk_copy_name, std::size_t size)
{
    char final_target[file_system_name_size];
    unfinished_search search{};
    if (platform().final_name(file_name, final_target, sizeof final_target).problem != file_fine
        || stamp_of_name(final_target, &search.of_file).problem != file_fine)
        return false;
    platform().each_name(final_target, kept_copy_prefix, find_copy_of, &search);
    if (search.found)
        platform().display_name(
            search.copy_name + directory_part(search.copy_name), gbk_copy_name, size);
    return search.found;
}
