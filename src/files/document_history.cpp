#include "document_history.h"

#include <cstdio>
#include <cstring>

#include "file_platform.h"
#include "notebook_lock.h"
#include "rollback_copy.h"

namespace {

constexpr char version_prefix[] = "version-";
constexpr char unsaved_prefix[] = "unsaved-";
constexpr char untold_suffix[] = "-untold";
constexpr char record_suffix[] = ".rows";

const file_platform& platform()
{
    return platform_calls();
}

bool fits(int length, std::size_t size)
{
    return length >= 0 && static_cast<std::size_t>(length) < size;
}

// Version numbers have at most this many digits.
constexpr int number_digits = 15;
// The one number of that form no version can follow is never one the
// program gives: a file of that name (planted, say) is not a version.
constexpr long long unfollowable = 999999999999999;

bool begins_with(const char* text, const char* prefix, const char** rest)
{
    std::size_t length = std::strlen(prefix);
    *rest = text + length;
    return std::strncmp(text, prefix, length) == 0;
}

// What a version's file name (with its folder) says of it: number 0 for
// any name that is not one the program gives, "version-" or "unsaved-" and
// a number from 1 (an unsaved one perhaps "-untold").
document_version parse_version_name(const char* file_name)
{
    document_version version{};
    const char* slash = std::strrchr(file_name, '/');
    const char* bare = slash != nullptr ? slash + 1 : file_name;
    const char* digits;
    if (begins_with(bare, unsaved_prefix, &digits))
        version.unsaved = true;
    else if (!begins_with(bare, version_prefix, &digits))
        return version;
    std::size_t length = std::strspn(digits, "0123456789");
    const char* rest = digits + length;
    version.untold = version.unsaved && std::strcmp(rest, untold_suffix) == 0;
    if (digits[0] < '1' || digits[0] > '9' || length > number_digits
        || (*rest != '\0' && !version.untold))
        return document_version{};
    for (const char* at = digits; at < rest; at++)
        version.number = version.number * 10 + (*at - '0');
    return version.number < unfollowable ? version : document_version{};
}

// What the name of a record of one version alone (a version's name without
// "-untold", then ".rows", as older saves left them) says of the version
// it is of: number 0 for any other name.
document_version parse_record_name(const char* file_name)
{
    char version[file_system_name_size];
    std::size_t length = std::strlen(file_name);
    std::size_t suffix = sizeof record_suffix - 1;
    if (length <= suffix || length >= sizeof version
        || std::strcmp(file_name + length - suffix, record_suffix) != 0)
        return document_version{};
    std::memcpy(version, file_name, length - suffix);
    version[length - suffix] = '\0';
    document_version parsed = parse_version_name(version);
    return parsed.untold ? document_version{} : parsed;
}

// Only a regular file is a version, never a symbolic link (to a file
// outside the folder, say), a folder or a device: what is not one is
// neither listed, nor restored, nor removed.
bool is_version_file(const char* file_name, file_status* status)
{
    char final[file_system_name_size];
    return platform().final_name(file_name, final, sizeof final).problem == file_fine
        && std::strcmp(final, file_name) == 0
        && platform().status_of(file_name, status).problem == file_fine;
}

// A name in the versions folder, for listing it (the platform lists the
// folder of a name).
bool name_in_folder(const char* document_file, const char* bare, char* out, std::size_t size)
{
    char folder[file_system_name_size];
    return versions_folder(document_file, folder, sizeof folder)
        && fits(std::snprintf(out, size, "%s/%s", folder, bare), size);
}

// The document's record in its versions folder.
bool document_record(const char* document_file, char (&out)[file_system_name_size])
{
    return name_in_folder(document_file, "current.rows", out, sizeof out);
}

// The versions found, the newest of each kind in order; for a removal,
// the oldest number of each kind that stays (0: every one stays), saved
// first, then unsaved.
struct version_search {
    version_list* list;
    long long keep_from[2];
    // Where a version removed becomes the spare instead; "" once it is
    // there (or where it was there before).
    char spare[file_system_name_size];
};

void insert_in_order(version_list& list, const document_version& version)
{
    int of_kind = 0;
    int oldest = -1;
    for (int i = 0; i < list.count; i++) {
        if (list.versions[i].unsaved != version.unsaved)
            continue;
        if (oldest < 0)
            oldest = i;
        of_kind++;
    }
    if (of_kind == (version.unsaved ? kept_unsaved : kept_versions)) {
        if (version.number < list.versions[oldest].number)
            return;  // older than every one of its kind kept
        std::memmove(&list.versions[oldest], &list.versions[oldest + 1],
            sizeof list.versions[0] * static_cast<std::size_t>(list.count - oldest - 1));
        list.count--;
    }
    int at = list.count++;
    while (at > 0 && list.versions[at - 1].number > version.number) {
        list.versions[at] = list.versions[at - 1];
        at--;
    }
    list.versions[at] = version;
}

void found_version(const char* file_name, void* context)
{
    version_search& search = *static_cast<version_search*>(context);
    document_version version = parse_version_name(file_name);
    file_status status{};
    if (version.number == 0 || !is_version_file(file_name, &status))
        return;
    version.modified = status.modified;
    std::snprintf(version.file_name, sizeof version.file_name, "%s", file_name);
    insert_in_order(*search.list, version);
}

// Removes a version older than the oldest of its kind that stays, and the
// record of one. The first such version that is a file of one name
// becomes the spare, should there be none yet.
void remove_if_older(const char* file_name, void* context)
{
    version_search& search = *static_cast<version_search*>(context);
    document_version version = parse_version_name(file_name);
    bool record = version.number == 0;
    if (record)
        version = parse_record_name(file_name);
    file_status status{};
    if (version.number == 0 || version.number >= search.keep_from[version.unsaved ? 1 : 0]
        || !is_version_file(file_name, &status))
        return;
    if (!record && status.links == 1 && search.spare[0] != '\0'
        && platform().replace(file_name, search.spare).problem == file_fine) {
        search.spare[0] = '\0';
        return;
    }
    platform().remove(file_name);
}

// One look through the folder finds both kinds: `visit` tells a version's
// name (or a record's) from any other.
void search_versions(const char* document_file, version_search& search,
    void (*visit)(const char*, void*) = found_version)
{
    char any[file_system_name_size];
    if (name_in_folder(document_file, version_prefix, any, sizeof any))
        platform().each_name(any, "", visit, &search);
}

// The replaced file's mode and group (where the user may give it) for a
// copy of its content; its owner stays the one who saves.
void take_replaced_attributes(platform_file file, const char* name, const file_status& replaced)
{
    file_status own;
    if (platform().status_of(name, &own).problem != file_fine)
        return;
    file_status wanted = replaced;
    wanted.owner = own.owner;
    if (!platform().take_attributes(file, &wanted)) {
        wanted.group = own.group;
        platform().take_attributes(file, &wanted);
    }
}

// The content copied into a temporary beside `version`, with the replaced
// file's attributes and modification time, and synced. The temporary's
// name goes into `temporary`; nothing of it stays on failure.
file_outcome copy_beside(
    const version_source& source, const char* version, char (&temporary)[file_system_name_size])
{
    platform_file file;
    file_outcome outcome = platform().create_temporary(
        version, save_temporary_prefix, temporary, sizeof temporary, &file);
    if (outcome.problem != file_fine)
        return outcome;
    take_replaced_attributes(file, temporary, *source.replaced);
    file_fingerprint copied;
    outcome = copy_part(source.file_name, source.offset, source.length, file, &copied);
    if (outcome.problem == file_fine)
        outcome = platform().set_modified(file, source.replaced->modified);
    if (outcome.problem == file_fine)
        outcome = platform().sync(file);
    platform().close(file);
    if (outcome.problem != file_fine)
        platform().remove(temporary);
    return outcome;
}

// The copy takes the version's name, which is free: by a second name
// (a link never replaces another file), or, without links, by a rename
// (never over another file: the folder's lock is held). A copy cut short
// (a full disk) never becomes a version.
file_outcome copy_version(const version_source& source, const char* version)
{
    char temporary[file_system_name_size];
    file_outcome outcome = copy_beside(source, version, temporary);
    if (outcome.problem != file_fine)
        return outcome;
    outcome = platform().link_file(temporary, version);
    if (outcome.problem != file_fine && outcome.problem != file_taken)
        outcome = platform().replace(temporary, version);
    platform().remove(temporary);
    return outcome;
}

// The folder made where it was missing; its own name made to last.
file_outcome make_lasting_folder(const char* name)
{
    bool made_here = !platform().name_taken(name);
    file_outcome outcome = platform().make_folder(name);
    if (outcome.problem == file_fine && made_here)
        outcome = platform().sync_directory(name);
    return outcome;
}

// The number of the next version of either kind (`prefix`, and `suffix`
// after the number) among the versions `list` holds: one more than the
// newest one's, or, where that name is taken (by what is not a version) or
// past the form, one more than an older one's that is free.
bool next_version_name(const version_list& list, const char* folder, const char* prefix,
    const char* suffix, char (&version)[file_system_name_size], long long* chosen)
{
    for (int newer = list.count; newer >= 0; newer--) {
        long long number = newer > 0 ? list.versions[newer - 1].number + 1 : 1;
        for (int tries = 0; tries < kept_versions && number < unfollowable; tries++, number++) {
            if (fits(std::snprintf(
                         version, sizeof version, "%s/%s%lld%s", folder, prefix, number, suffix),
                    sizeof version)
                && !platform().name_taken(version)) {
                *chosen = number;
                return true;
            }
        }
    }
    return false;
}

// Which file the name leads to (see file_stamp).
bool stamp_of_file(const char* name, file_stamp* stamp)
{
    platform_file file;
    if (platform().open_for_reading(name, &file).problem != file_fine)
        return false;
    bool stamped = platform().stamp_of(file, stamp).problem == file_fine;
    platform().close(file);
    return stamped;
}

// One line: the rows, then the file's identity, size and time of its last
// write, and a last word that tells the line is whole. The document's
// record (`changes`) also has the time of the file's last change of any
// kind, which no program can set, and says whether its stamp proved (a
// change after it shows in that time): only such a record can vouch for
// the file's content.
int record_text(long long rows, const file_stamp& stamp, bool changes, char* out, std::size_t size)
{
    if (!changes)
        return std::snprintf(out, size, "%lld %llu %llu %lld %lld %ld rows\r\n", rows, stamp.volume,
            stamp.index, stamp.size, stamp.modified_seconds, stamp.modified_nanoseconds);
    return std::snprintf(out, size, "%lld %llu %llu %lld %lld %ld %lld %ld %s\r\n", rows,
        stamp.volume, stamp.index, stamp.size, stamp.modified_seconds, stamp.modified_nanoseconds,
        stamp.change_seconds, stamp.change_nanoseconds, stamp.proves ? "rows" : "unproved");
}

// Where a record goes: written over the one there (a plain file), or a
// new file. False where neither can be opened.
bool open_record(const char* record, platform_file* file, bool* over)
{
    file_status status{};
    *over = false;
    if (platform().create_new(record, file).problem == file_fine)
        return true;
    *over = is_version_file(record, &status)
        && platform().open_for_rewriting(record, file).problem == file_fine;
    return *over;
}

// The record file `record`, open (`over`: written over), holds `text`
// alone, and its stamp goes into `written` where one is wanted. One that
// could not be written whole is not there, or does not read as a record:
// the file it is of is read instead.
bool write_open_record(platform_file file, bool over, const char* record, const char* text,
    std::size_t length, file_stamp* written)
{
    bool whole = platform().write_all(file, text, length).problem == file_fine
        && (!over || platform().set_size(file, static_cast<long long>(length)).problem == file_fine)
        && (written == nullptr || platform().stamp_of(file, written).problem == file_fine);
    platform().close(file);
    if (!whole)
        platform().remove(record);
    return whole;
}

bool write_record_file(
    const char* record, const char* text, std::size_t length, file_stamp* written = nullptr)
{
    platform_file file;
    bool over = false;
    return open_record(record, &file, &over)
        && write_open_record(file, over, record, text, length, written);
}

// What a record file holds (at most `size` - 1 bytes), where the running
// user wrote it (as root: also the owner of the file it is of, whose
// stamp is `now`): never what another planted beside it.
void read_own_records(const char* record, const file_stamp& now, char* text, std::size_t size)
{
    text[0] = '\0';
    platform_file file;
    if (platform().open_for_reading(record, &file).problem != file_fine)
        return;
    file_stamp of_record{};
    unsigned long user = platform().running_user();
    bool own = platform().stamp_of(file, &of_record).problem == file_fine
        && (of_record.owner == user || (user == 0 && of_record.owner == now.owner));
    std::size_t got = 0;
    for (std::size_t part = 1; own && part > 0 && got < size - 1; got += part)
        if (platform().read_some(file, text + got, size - 1 - got, &part).problem != file_fine)
            own = false;
    platform().close(file);
    text[own ? got : 0] = '\0';
}

// The rows of `text`, one record up to its line's end, for the file whose
// stamp is `now`, when it was made of that file as it is now.
bool rows_of_record(const char* text, const file_stamp& now, bool changes, long long* rows)
{
    long long recorded = -1;
    if (std::sscanf(text, "%lld", &recorded) != 1 || recorded < 0)
        return false;
    // The record is of this file only when it reads back exactly as the
    // file now would have it.
    char expected[160];
    int length = record_text(recorded, now, changes, expected, sizeof expected);
    if (!fits(length, sizeof expected)
        || std::strncmp(text, expected, static_cast<std::size_t>(length)) != 0)
        return false;
    *rows = recorded;
    return true;
}

// The records of a folder's versions are lines of one file beside them,
// each a version's name (without "-untold", so that the record stays the
// version's when an unsaved one is told) and its record: a save writes
// over that file rather than make one for each version (a file made costs
// a save more than the few bytes written). The oldest lines make room for
// new ones; the kept versions' lines fit several times over.
constexpr char version_records[] = "versions.rows";
constexpr std::size_t version_records_size = 4096;

// The records file of a version's folder, and the name that starts the
// version's line in it.
bool version_records_of(
    const char* version_file, char (&records)[file_system_name_size], char (&key)[64])
{
    document_version version = parse_version_name(version_file);
    const char* slash = std::strrchr(version_file, '/');
    if (version.number == 0 || slash == nullptr)
        return false;
    const char* bare = slash + 1;
    std::size_t untold = version.untold ? sizeof untold_suffix - 1 : 0;
    return fits(std::snprintf(
                    key, sizeof key, "%.*s ", static_cast<int>(std::strlen(bare) - untold), bare),
               sizeof key)
        && fits(std::snprintf(records, sizeof records, "%.*s/%s",
                    static_cast<int>(slash - version_file), version_file, version_records),
            sizeof records);
}

// The line of `text` after the one at `line`, or null at the last.
const char* next_line(const char* line)
{
    const char* end = std::strstr(line, "\r\n");
    return end != nullptr && end[2] != '\0' ? end + 2 : nullptr;
}

// The line of `text` that starts with `key`, or null.
const char* line_of(const char* text, const char* key)
{
    std::size_t length = std::strlen(key);
    for (const char* line = text[0] != '\0' ? text : nullptr; line != nullptr;
         line = next_line(line))
        if (std::strncmp(line, key, length) == 0)
            return line;
    return nullptr;
}

// The records file this program wrote last, as it wrote it: the next
// save of the same document takes its lines from here rather than read
// them. Each line was a true record when written, and a version never
// changes: where another program wrote the file since (its stamp tells),
// it is read instead, only so that its lines are not lost.
struct written_records {
    char name[file_system_name_size];
    file_stamp stamp;
    char text[version_records_size];
};
written_records last_written;

// The records file `records` open to be written over, where it is still
// the one last written (the stamp of the file open tells): its lines are
// those kept from then. False (and nothing open) otherwise.
bool open_last_written(const char* records, platform_file* file)
{
    file_stamp now{};
    const file_stamp& then = last_written.stamp;
    if (std::strcmp(records, last_written.name) != 0
        || platform().open_for_rewriting(records, file).problem != file_fine)
        return false;
    if (platform().stamp_of(*file, &now).problem == file_fine && same_file(now, then)
        && now.size == then.size && now.modified_seconds == then.modified_seconds
        && now.modified_nanoseconds == then.modified_nanoseconds)
        return true;
    platform().close(*file);
    return false;
}

// The version's line, written in place of the one it had: after the
// other versions' lines, the newest of them that leave it room.
void write_version_record(const char* version_file, long long rows, const file_stamp& stamp)
{
    char records[file_system_name_size];
    char key[64];
    char line[224];
    if (!version_records_of(version_file, records, key))
        return;
    int key_length = static_cast<int>(std::strlen(key));
    int length = record_text(rows, stamp, false, line + key_length, sizeof line - key_length);
    if (!fits(length, sizeof line - key_length))
        return;
    std::memcpy(line, key, static_cast<std::size_t>(key_length));
    std::size_t line_length = static_cast<std::size_t>(key_length + length);
    char old[version_records_size];
    char* text = last_written.text;
    platform_file file;
    bool open = open_last_written(records, &file);
    if (open)
        std::memcpy(old, text, sizeof old);
    else
        read_own_records(records, stamp, old, sizeof old);
    last_written.name[0] = '\0';
    std::size_t kept = 0;
    std::size_t room = version_records_size - 1 - line_length;
    text[0] = '\0';
    for (const char* at = old[0] != '\0' ? old : nullptr; at != nullptr;) {
        const char* next = next_line(at);
        std::size_t size = next != nullptr ? static_cast<std::size_t>(next - at) : std::strlen(at);
        bool whole = size >= 2 && at[size - 2] == '\r' && at[size - 1] == '\n';
        if (whole && std::strncmp(at, key, static_cast<std::size_t>(key_length)) != 0) {
            while (kept + size > room) {  // the oldest line makes room
                const char* second = next_line(text);
                std::size_t first
                    = second != nullptr ? static_cast<std::size_t>(second - text) : kept;
                std::memmove(text, text + first, kept - first + 1);
                kept -= first;
            }
            std::memcpy(text + kept, at, size);
            kept += size;
            text[kept] = '\0';
        }
        at = next;
    }
    std::memcpy(text + kept, line, line_length);
    kept += line_length;
    text[kept] = '\0';
    bool whole = open ? write_open_record(file, true, records, text, kept, &last_written.stamp)
                      : write_record_file(records, text, kept, &last_written.stamp);
    if (whole)
        std::snprintf(last_written.name, sizeof last_written.name, "%s", records);
}

}  // namespace

bool versions_folder(const char* document_file, char* out, std::size_t out_size)
{
    if (std::strchr(document_file, '/') != nullptr)
        return false;
    return fits(std::snprintf(out, out_size, "%s/%s", history_folder, document_file), out_size);
}

file_outcome make_versions_folder(const char* document_file, char (&folder)[file_system_name_size])
{
    if (!versions_folder(document_file, folder, sizeof folder))
        return file_outcome{file_missing, 0};
    file_outcome outcome = make_lasting_folder(history_folder);
    if (outcome.problem == file_fine)
        outcome = make_lasting_folder(folder);
    return outcome;
}

void list_versions(const char* document_file, version_list& list)
{
    list.count = 0;
    version_search search{&list, {0, 0}, ""};
    search_versions(document_file, search);
}

file_outcome keep_version(
    const char* document_file, const version_source& source, char (&kept)[file_system_name_size])
{
    kept[0] = '\0';
    char folder[file_system_name_size];
    file_outcome outcome = make_versions_folder(document_file, folder);
    if (outcome.problem != file_fine)
        return outcome;
    char version[file_system_name_size];
    long long number = 0;
    version_list list;
    list_versions(document_file, list);
    if (!next_version_name(list, folder, version_prefix, "", version, &number))
        return file_outcome{file_taken, 0};
    platform().clear_leftovers(version);  // of a copy a killed save left
    bool whole = source.offset == 0 && source.length < 0;
    outcome = source.may_link && whole ? platform().link_file(source.file_name, version)
                                       : file_outcome{file_failed, 0};
    if (outcome.problem != file_fine)
        outcome = copy_version(source, version);
    // The version lasts before the file it keeps is replaced.
    if (outcome.problem == file_fine)
        outcome = platform().sync_directory(version);
    if (outcome.problem == file_fine) {
        std::snprintf(kept, sizeof kept, "%s", version);
        if (source.rows >= 0)
            record_version_rows(version, source.rows);
    }
    return outcome;
}

void record_version_rows(const char* version_file, long long rows)
{
    file_stamp stamp{};
    if (stamp_of_file(version_file, &stamp))
        write_version_record(version_file, rows, stamp);
}

bool recorded_rows(const char* version_file, long long* rows)
{
    char records[file_system_name_size];
    char key[64];
    char text[version_records_size];
    file_stamp now{};
    if (!version_records_of(version_file, records, key) || !stamp_of_file(version_file, &now))
        return false;
    read_own_records(records, now, text, sizeof text);
    const char* line = line_of(text, key);
    return line != nullptr && rows_of_record(line + std::strlen(key), now, false, rows);
}

void record_document_rows(const char* document_file, long long rows, const file_stamp& written)
{
    char record[file_system_name_size];
    char folder[file_system_name_size];
    char text[160];
    file_status status{};
    int length = record_text(rows, written, true, text, sizeof text);
    if (fits(length, sizeof text) && document_record(document_file, record)
        && versions_folder(document_file, folder, sizeof folder)
        && platform().status_of(folder, &status).problem == file_not_regular
        && platform().make_folder(folder).problem == file_fine)  // there, and no link
        write_record_file(record, text, static_cast<std::size_t>(length));
}

bool recorded_document_rows(const char* document_file, const file_stamp& file, long long* rows)
{
    char record[file_system_name_size];
    char text[160];
    if (!file.proves || !document_record(document_file, record))
        return false;
    read_own_records(record, file, text, sizeof text);
    return rows_of_record(text, file, true, rows);
}

bool spare_file(const char* document_file, char (&out)[file_system_name_size])
{
    return name_in_folder(document_file, "spare", out, sizeof out);
}

void drop_old_versions(const char* document_file)
{
    version_list newest;
    list_versions(document_file, newest);
    version_search older{nullptr, {0, 0}, ""};
    if (!spare_file(document_file, older.spare) || platform().name_taken(older.spare))
        older.spare[0] = '\0';
    int of_kind[2] = {0, 0};
    for (int i = newest.count - 1; i >= 0; i--) {
        int kind = newest.versions[i].unsaved ? 1 : 0;
        if (++of_kind[kind] == (kind == 1 ? kept_unsaved : kept_versions))
            older.keep_from[kind] = newest.versions[i].number;
    }
    if (older.keep_from[0] != 0 || older.keep_from[1] != 0)
        search_versions(document_file, older, remove_if_older);
}

bool next_unsaved_version(
    const char* document_file, char (&name)[file_system_name_size], long long* number)
{
    char folder[file_system_name_size];
    version_list list;
    if (make_versions_folder(document_file, folder).problem != file_fine)
        return false;
    list_versions(document_file, list);
    return next_version_name(list, folder, unsaved_prefix, untold_suffix, name, number);
}

void mark_version_told(const document_version& version)
{
    if (!version.untold)
        return;
    char told[file_system_name_size];
    std::snprintf(told, sizeof told, "%s", version.file_name);
    told[std::strlen(told) - (sizeof untold_suffix - 1)] = '\0';
    platform().replace(version.file_name, told);
}

bool newest_version_is(
    const char* document_file, const char* name, char (&version)[file_system_name_size])
{
    version_list list;
    list_versions(document_file, list);
    const char* newest = nullptr;
    for (int i = 0; i < list.count; i++)
        if (!list.versions[i].unsaved)  // a save's, never an unsaved one
            newest = list.versions[i].file_name;
    if (newest == nullptr)
        return false;
    file_stamp of_version;
    file_stamp of_file;
    if (!stamp_of_file(newest, &of_version) || !stamp_of_file(name, &of_file)
        || of_version.volume != of_file.volume || of_version.index != of_file.index)
        return false;
    std::snprintf(version, sizeof version, "%s", newest);
    return true;
}

file_outcome part_version(const char* version, const file_status& replaced)
{
    version_source whole{version, 0, -1, &replaced, false};
    char temporary[file_system_name_size];
    file_outcome outcome = copy_beside(whole, version, temporary);
    if (outcome.problem == file_fine)
        outcome = platform().replace(temporary, version);
    if (outcome.problem == file_fine)
        outcome = platform().sync_directory(version);
    else
        platform().remove(temporary);
    return outcome;
}

void part_version_from_document(const char* document_file)
{
    file_status status;
    char version[file_system_name_size];
    if (platform().status_of(document_file, &status).problem != file_fine || status.links < 2)
        return;
    notebook_lock lock;
    if (take_notebook_lock(lock, document_file).problem != file_fine)
        return;
    if (newest_version_is(document_file, document_file, version))
        part_version(version, status);
    release_notebook_lock(lock);
}

long long version_number(const char* version_file)
{
    return parse_version_name(version_file).number;
}
