/*
 * Implements the program's file operations on maps in memory, so that fuzzed loads and saves run
 * without a disk and their results can be inspected. A directory maps full names to shared file
 * objects, and a handle table maps numbers to a file and a position; a file therefore outlives its
 * name while a handle or another name still refers to it. Operations reached through the platform
 * table add to one change count, which the fuzzers compare to prove that nothing was written.
 * use_memory_files() must come first in each run, since it empties the state and installs the
 * table; the remaining memory_ functions let a fuzzer act as another program or look at the
 * outcome.
 */
#include "memory_file_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "file_platform.h"

namespace {

struct memory_file {
    std::string content;
    // Goes into the stamp as the file's index, so a file deleted and created again under the same
    // name is told apart from the first one.
    long long identity;
    long long changes = 0;     // like a change time: it never goes back
    long long modified = 0;    // what set_modified() gave, or the last write
    long long locked_by = -1;  // the handle that holds the lock, or -1
};

using file_pointer = std::shared_ptr<memory_file>;

// Each opening has its own position, so two handles on one file read and write independently while
// sharing its content and lock.
struct open_handle {
    file_pointer file;
    std::size_t position = 0;
};

std::map<std::string, file_pointer> directory;  // names with their folders, as the calls give them
std::set<std::string> folders;
std::map<long long, open_handle> handles;
// Handle numbers only go up and use_memory_files() does not reset them, so a closed handle finds
// nothing instead of another file.
long long next_handle = 100;
long long next_identity = 1;
long long next_temporary = 1;
long changes_made = 0;
bool stamps_prove = true;
// Every memory file is the running user's own.
constexpr unsigned long memory_user = 0;

file_outcome fine()
{
    return file_outcome{file_fine, 0};
}

file_outcome problem(file_problem what)
{
    return file_outcome{what, 0};
}

file_pointer file_named(const char* name)
{
    auto found = directory.find(name);
    return found == directory.end() ? nullptr : found->second;
}

// The pointer stays good while other handles are opened or closed, as a std::map does not move its
// entries; closing this handle ends it.
open_handle* handle_of(platform_file file)
{
    auto found = handles.find(file.handle);
    return found == handles.end() ? nullptr : &found->second;
}

platform_file open_on(const file_pointer& file)
{
    long long handle = next_handle++;
    handles[handle] = open_handle{file, 0};
    return platform_file{handle};
}

file_pointer new_file()
{
    auto file = std::make_shared<memory_file>();
    file->identity = next_identity++;
    return file;
}

// Counts calls instead of reading a real clock: two changes in a row always get different times,
// however fast they follow each other.
long long clock_now()
{
    static long long ticks = 1000000000;
    return ++ticks;
}

// For changes to a file itself. Operations that only add or remove a name raise changes_made on
// their own and leave the file's stamp alone.
void changed(memory_file& file)
{
    file.changes++;
    file.modified = clock_now();
    changes_made++;
}

// `name` in the directory of `beside`.
std::string beside_name(const char* beside, const std::string& name)
{
    // The folder part is kept with its slash: beside "a/b.txt", the name "c" gives "a/c"; beside
    // "b.txt" it gives just "c".
    std::string path = beside;
    std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + name;
}

bool copy_name(const char* name, char* out, std::size_t out_size)
{
    std::size_t length = std::strlen(name);
    // The terminator counts too: a name of 3 bytes needs an out_size of at least 4. A name that
    // does not fit leaves out untouched rather than cut short.
    if (length + 1 > out_size)
        return false;
    std::memcpy(out, name, length + 1);
    return true;
}

// --- what a file is ----------------------------------------------------------

bool name_taken(const char* name)
{
    return file_named(name) != nullptr || folders.count(name) > 0;
}

file_outcome status_of(const char* name, file_status* status)
{
    file_pointer file = file_named(name);
    if (!file)
        return problem(folders.count(name) > 0 ? file_not_regular : file_missing);
    // Links are not stored but counted: every directory entry that shares this file object is one,
    // so link_file() raises the number and remove() lowers it.
    unsigned long links = 0;
    for (const auto& entry : directory)
        links += entry.second == file;
    *status = file_status{
        .links = links, .owner = memory_user, .group = 0, .mode = 0644, .modified = file->modified};
    return fine();
}

file_outcome final_name(const char* name, char* out, std::size_t out_size)
{
    if (!file_named(name))
        return problem(file_missing);
    return copy_name(name, out, out_size) ? fine() : problem(file_failed);
}

file_outcome check_writable(const char* name)
{
    return file_named(name) ? fine() : problem(file_missing);
}

// --- reading -----------------------------------------------------------------

file_outcome open_for_reading(const char* name, platform_file* file)
{
    file_pointer found = file_named(name);
    if (!found)
        return problem(file_missing);
    *file = open_on(found);
    return fine();
}

file_outcome read_some(platform_file file, void* buffer, std::size_t size, std::size_t* got)
{
    open_handle* open = handle_of(file);
    if (!open)
        return problem(file_failed);
    const std::string& content = open->file->content;
    // A position at or past the end leaves 0 bytes, so the end of the file is reported as success
    // with *got at 0. With 10 bytes of content and the position at 8, a read of 5 gets 2.
    std::size_t left = open->position < content.size() ? content.size() - open->position : 0;
    *got = left < size ? left : size;
    std::memcpy(buffer, content.data() + open->position, *got);
    open->position += *got;
    return fine();
}

file_outcome stamp_of(platform_file file, file_stamp* stamp)
{
    open_handle* open = handle_of(file);
    if (!open)
        return problem(file_failed);
    // The change count stands in for the change time, so a rewrite of the same size still gives a
    // different stamp.
    const memory_file& of = *open->file;
    *stamp = file_stamp{.proves = stamps_prove,
        .volume = 1,
        .index = static_cast<unsigned long long>(of.identity),
        .owner = memory_user,
        .size = static_cast<long long>(of.content.size()),
        .change_seconds = of.changes,
        .change_nanoseconds = 0};
    return fine();
}

void close(platform_file file)
{
    auto found = handles.find(file.handle);
    if (found == handles.end())
        return;
    // Closing releases the lock only if this very handle holds it; another handle on the same file
    // leaves it in place. This has to come before the erase, which ends the entry used here.
    if (found->second.file->locked_by == file.handle)
        found->second.file->locked_by = -1;
    handles.erase(found);
}

// --- writing -----------------------------------------------------------------

file_outcome create_new(const char* name, platform_file* file)
{
    if (file_named(name))
        return problem(file_taken);
    file_pointer created = new_file();
    directory[name] = created;
    changes_made++;
    *file = open_on(created);
    return fine();
}

file_outcome create_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file)
{
    // The number is used up even when the name does not fit in out, so no two temporaries share
    // one.
    std::string name = beside_name(beside, prefix + std::to_string(next_temporary++));
    if (!copy_name(name.c_str(), out, out_size))
        return problem(file_failed);
    return create_new(out, file);
}

file_outcome lock(platform_file file, bool wait)
{
    open_handle* open = handle_of(file);
    if (!open)
        return problem(file_failed);
    // The lock belongs to the file, not to its name, so it survives replace() and exchange().
    // Taking it again through the same handle succeeds; a second handle on the file is refused.
    long long& holder = open->file->locked_by;
    if (holder != -1 && holder != file.handle) {
        if (wait) {
            // There is one process: it would wait for itself for ever.
            std::fprintf(stderr, "memory files: waiting for a lock the program holds itself\n");
            std::abort();
        }
        return problem(file_busy);
    }
    holder = file.handle;
    return fine();
}

file_outcome open_lock_file(const char* beside, platform_file* file)
{
    std::string name = beside_name(beside, notebook_lock_name);
    // The lookup makes an empty entry when the lock file is not there yet, and it is filled at
    // once, because the other functions take each entry to name a real file. Only that creation
    // counts as a change; later openings do not.
    file_pointer& lock_file = directory[name];
    if (!lock_file) {
        lock_file = new_file();
        changes_made++;
    }
    *file = open_on(lock_file);
    return fine();
}

void pause(int)
{
}

bool still_named(const char* name, platform_file file)
{
    open_handle* open = handle_of(file);
    // Compares file objects, not contents: after replace() puts another file under the name, a
    // handle on the old one gets false even if the bytes are equal.
    return open && file_named(name) == open->file;
}

file_outcome open_for_rewriting(const char* name, platform_file* file)
{
    // The content is not emptied and the position starts at 0, so a shorter rewrite keeps the old
    // tail until set_size() cuts it.
    return open_for_reading(name, file);
}

file_outcome write_all(platform_file file, const void* bytes, std::size_t length)
{
    open_handle* open = handle_of(file);
    if (!open)
        return problem(file_failed);
    std::string& content = open->file->content;
    // Grows the file only as far as needed: 10 bytes with the position at 8 and 5 to write become
    // 13, the last 2 old bytes being overwritten.
    if (content.size() < open->position + length)
        content.resize(open->position + length);
    std::memcpy(&content[open->position], bytes, length);
    open->position += length;
    changed(*open->file);
    return fine();
}

file_outcome set_size(platform_file file, long long size)
{
    open_handle* open = handle_of(file);
    if (!open || size < 0)
        return problem(file_failed);
    // Growing fills with zero bytes. No handle's position moves, not even this one's.
    open->file->content.resize(static_cast<std::size_t>(size));
    changed(*open->file);
    return fine();
}

file_outcome sync(platform_file file)
{
    return handle_of(file) ? fine() : problem(file_failed);
}

void start_writeback(platform_file, long long, long long)
{
}  // memory has no disk

bool take_attributes(platform_file file, const file_status*)
{
    return handle_of(file) != nullptr;
}

file_outcome replace(const char* temporary, const char* target)
{
    file_pointer moved = file_named(temporary);
    if (!moved)
        return problem(file_missing);
    // The local pointer keeps the file alive between losing its old name and getting the new one.
    // A file the target named before lives on only through open handles or other links.
    directory.erase(temporary);
    directory[target] = moved;
    // A rename also alters the stamp, so one taken from the temporary before this no longer
    // matches afterwards.
    changed(*moved);
    return fine();
}

// Both names stay, each now naming the other's file.
file_outcome exchange(const char* temporary, const char* target)
{
    file_pointer first = file_named(temporary);
    file_pointer second = file_named(target);
    if (!first || !second)
        return problem(file_missing);
    directory[temporary] = second;
    directory[target] = first;
    changed(*first);
    changed(*second);
    return fine();
}

file_outcome sync_directory(const char*)
{
    return fine();
}

void each_name(const char* beside, const char* prefix,
    void (*visit)(const char* name, void* context), void* context)
{
    std::string start = beside_name(beside, prefix);
    std::vector<std::string> names;  // first, as a visit may remove one
    for (const auto& entry : directory)
        if (entry.first.compare(0, start.size(), start) == 0)
            names.push_back(entry.first);
    for (const std::string& name : names)
        visit(name.c_str(), context);
}

file_outcome make_folder(const char* name)
{
    if (file_named(name))
        return problem(file_taken);
    if (folders.insert(name).second)
        changes_made++;
    return fine();
}

file_outcome link_file(const char* existing, const char* new_name)
{
    file_pointer file = file_named(existing);
    if (!file)
        return problem(file_missing);
    if (name_taken(new_name))
        return problem(file_taken);
    directory[new_name] = file;
    changes_made++;
    return fine();
}

file_outcome set_modified(platform_file file, long long seconds)
{
    open_handle* open = handle_of(file);
    if (!open)
        return problem(file_failed);
    // Must come before the assignment below, because changed() sets the modified time to the
    // present and would overwrite the one asked for.
    changed(*open->file);
    open->file->modified = seconds;
    return fine();
}

unsigned long running_user()
{
    return memory_user;
}

void remove(const char* name)
{
    if (directory.erase(name) > 0)
        changes_made++;
}

void clear_leftovers(const char* beside)
{
    std::string prefix = beside_name(beside, save_temporary_prefix);
    for (auto entry = directory.begin(); entry != directory.end();) {
        // A temporary that is still locked is in use by an open handle and stays.
        bool leftover
            = entry->first.compare(0, prefix.size(), prefix) == 0 && entry->second->locked_by == -1;
        if (leftover) {
            entry = directory.erase(entry);
            changes_made++;
        } else {
            ++entry;
        }
    }
}

// Only the entries for names and error texts come from the system's platform; those that touch
// files work on the maps above.
const file_platform memory_platform = {
    .system_name = system_file_platform.system_name,
    .name_kept_by_system = system_file_platform.name_kept_by_system,
    .error_text = system_file_platform.error_text,
    .name_taken = name_taken,
    .status_of = status_of,
    .final_name = final_name,
    .check_writable = check_writable,
    .open_for_reading = open_for_reading,
    .read_some = read_some,
    .close = close,
    .stamp_of = stamp_of,
    .create_new = create_new,
    .create_temporary = create_temporary,
    .lock = lock,
    .open_lock_file = open_lock_file,
    .pause = pause,
    .still_named = still_named,
    .open_for_rewriting = open_for_rewriting,
    .write_all = write_all,
    .set_size = set_size,
    .sync = sync,
    .start_writeback = start_writeback,
    .take_attributes = take_attributes,
    .replace = replace,
    .sync_directory = sync_directory,
    .each_name = each_name,
    .display_name = system_file_platform.display_name,
    .remove = remove,
    .clear_leftovers = clear_leftovers,
    .make_folder = make_folder,
    .link_file = link_file,
    .set_modified = set_modified,
    .exchange = exchange,
    .running_user = running_user,
};

}  // namespace

void use_memory_files()
{
    directory.clear();
    folders.clear();
    handles.clear();
    changes_made = 0;
    // Back to the default on every run, so memory_stamps_prove(false) has to be called after this.
    stamps_prove = true;
    use_file_platform(&memory_platform);
}

void memory_write_file(const char* name, const void* bytes, std::size_t length)
{
    file_pointer& file = directory[name];
    if (!file)
        file = new_file();
    // An existing file is rewritten in place, keeping its identity, links and open handles, so
    // only its size, change count and content show the change. changes_made is left alone:
    // memory_changes() counts what goes through the platform, not what a fuzzer does as another
    // program.
    file->content.assign(static_cast<const char*>(bytes), length);
    file->changes++;
    file->modified = clock_now();
}

void memory_stamps_prove(bool prove)
{
    stamps_prove = prove;
}

bool memory_read_file(const char* name, std::string* content)
{
    file_pointer file = file_named(name);
    if (!file)
        return false;
    *content = file->content;
    return true;
}

std::vector<std::string> memory_file_names()
{
    // In the map's sorted order, lock files and temporaries included, folders not.
    std::vector<std::string> names;
    for (const auto& entry : directory)
        names.push_back(entry.first);
    return names;
}

int memory_open_handles()
{
    return static_cast<int>(handles.size());
}

long memory_changes()
{
    return changes_made;
}
