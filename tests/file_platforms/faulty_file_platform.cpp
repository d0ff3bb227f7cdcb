/*
 * Wraps another file platform so that chosen calls are counted, refused or cut short, while the
 * rest go to the platform beneath. arm_file_faults() copies the lower platform's table, swaps in
 * the functions below and puts the copy in use; disarm_file_faults() puts the earlier platform
 * back. The functions share one set of faults, the counts, the crash flag and a map of open files,
 * so one arming is in force at a time. A create that begins a save resets the per-save counts, and
 * each write then works out from the map how much room it takes.
 */
#include "faulty_file_platform.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

const file_platform* under = &system_file_platform;
const file_platform* before_arming = nullptr;  // null: not armed
file_faults faults;

long room_used;  // of full_after_bytes, this save
long writes;     // this save
bool crashed;    // since arming
long reads;      // this save

// Where each open file is written and how long it is, for the room.
struct open_file {
    // Starts at 0 when the file is opened and moves on by the bytes each write puts down.
    long long position;
    long long size;
    bool in_full_folder;  // created in faults.full_folder
};
long folder_room_used;  // of full_folder_room, since arming
std::map<long long, open_file> open_files;

file_outcome injected(file_problem problem)
{
    return file_outcome{problem, injected_fault_code};
}

void start_save()
{
    room_used = 0;
    writes = 0;
    reads = 0;
}

// Starts the record of a file just opened, at position 0. The size is what it already holds, which
// can be written over without taking room. Only a created file can count against full_folder,
// matched by the beginning of its name; a file reopened for rewriting uses the general room.
void track(platform_file file, long long size, const char* created = nullptr)
{
    bool in_folder = created != nullptr && faults.full_folder != nullptr
        && std::strncmp(created, faults.full_folder, std::strlen(faults.full_folder)) == 0;
    open_files[file.handle] = open_file{0, size, in_folder};
}

// Reads the file to its end through the lower platform, so these reads are not counted and cannot
// trip fail_read. A file that does not open has size 0, and a failed read ends the sum at what was
// read so far.
long long size_of(const char* name)
{
    platform_file file;
    if (under->open_for_reading(name, &file).problem != file_fine)
        return 0;
    char buffer[4096];
    long long size = 0;
    std::size_t got = 0;
    while (under->read_some(file, buffer, sizeof buffer, &got).problem == file_fine && got > 0)
        size += static_cast<long long>(got);
    under->close(file);
    return size;
}

void error_text(int system_code, char* gbk_out, std::size_t out_size)
{
    if (system_code == injected_fault_code)
        std::snprintf(gbk_out, out_size, "injected fault");
    else
        under->error_text(system_code, gbk_out, out_size);
}

void close(platform_file file)
{
    // A handle number may be given out again, and the next file must not inherit this position and
    // size.
    open_files.erase(file.handle);
    under->close(file);
}

// A rollback journal is made within the save under way.
bool is_journal(const char* name)
{
    // Only the last part of the path is compared, so a folder whose name has the prefix does not
    // count.
    const char* slash = std::strrchr(name, '/');
    return std::strncmp(
               slash != nullptr ? slash + 1 : name, kept_copy_prefix, std::strlen(kept_copy_prefix))
        == 0;
}

file_outcome create_new(const char* name, platform_file* file)
{
    // Resetting at the journal would renumber the save's writes: with two writes done before it,
    // the next would be number 1 again and not 3.
    if (!is_journal(name))
        start_save();
    if (crashed || faults.fail_create)
        return injected(file_no_permission);
    file_outcome outcome = under->create_new(name, file);
    if (outcome.problem == file_fine)
        track(*file, 0, name);
    return outcome;
}

file_outcome create_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file)
{
    if (std::strcmp(prefix, save_temporary_prefix) == 0)
        start_save();
    if (crashed || faults.fail_create)
        return injected(file_no_permission);
    file_outcome outcome = under->create_temporary(beside, prefix, out, out_size, file);
    if (outcome.problem == file_fine)
        track(*file, 0, out);
    return outcome;
}

file_outcome lock(platform_file file, bool wait)
{
    // The hook runs even when the lock is then refused. With both no_locks and fail_lock set, the
    // outcome is file_no_locks.
    if (faults.before_lock != nullptr)
        faults.before_lock();
    if (faults.no_locks)
        return injected(file_no_locks);
    return faults.fail_lock ? injected(file_failed) : under->lock(file, wait);
}

// A test's hook takes the pause's place: waiting for a lock nobody lets go
// takes no time then.
void pause(int milliseconds)
{
    if (faults.on_pause != nullptr)
        faults.on_pause();
    else
        under->pause(milliseconds);
}

file_outcome read_some(platform_file file, void* buffer, std::size_t size, std::size_t* got)
{
    // The count rises before the comparison, so the first read is number 1 and a fail_read of 0
    // matches none.
    if (++reads == faults.fail_read) {
        *got = 0;
        return injected(file_failed);
    }
    return under->read_some(file, buffer, size, got);
}

file_outcome open_for_rewriting(const char* name, platform_file* file)
{
    // The old length tells overwriting from growth: 80 bytes written over a file of 100 take no
    // room.
    long long size = size_of(name);
    file_outcome outcome = under->open_for_rewriting(name, file);
    if (outcome.problem == file_fine)
        track(*file, size);
    return outcome;
}

file_outcome write_all(platform_file file, const void* bytes, std::size_t length)
{
    long number = ++writes;
    if (faults.before_write != nullptr)
        faults.before_write(number);
    // Set before the test below, so the write with this number is lost too. The flag stays up
    // until the next arming.
    if (number == faults.crash_at_write)
        crashed = true;
    if (crashed || number == faults.fail_write)
        return injected(file_failed);
    open_file& place = open_files[file.handle];
    long long end = place.position + static_cast<long long>(length);
    long long growth = end > place.size ? end - place.size : 0;
    bool full = false;
    // A negative room is no limit. full_folder_room is 0 by default, so naming a folder without
    // giving it room stops its files at their first byte.
    long room = place.in_full_folder ? faults.full_folder_room : faults.full_after_bytes;
    long& used = place.in_full_folder ? folder_room_used : room_used;
    if (room >= 0 && growth > room - used) {
        // What fits is the rest of the existing bytes plus the room left. At position 10 of a
        // 20-byte file with 5 left, a write of 30 would grow it by 20; 20 + 5 - 10 = 15 bytes go
        // down, the end is 25 and the growth 5.
        long long fits = place.size + room - used - place.position;
        length = fits > 0 ? static_cast<std::size_t>(fits) : 0;
        end = place.position + static_cast<long long>(length);
        growth = end > place.size ? end - place.size : 0;
        full = true;
    }
    file_outcome outcome = length > 0 ? under->write_all(file, bytes, length) : file_outcome{};
    if (outcome.problem != file_fine)
        return outcome;
    // Charged only after the lower platform has written, so a write that failed there uses no
    // room.
    used += static_cast<long>(growth);
    place.position += static_cast<long long>(length);
    if (place.position > place.size)
        place.size = place.position;
    return full ? injected(file_disk_full) : outcome;
}

file_outcome set_size(platform_file file, long long size)
{
    if (crashed)
        return injected(file_failed);
    file_outcome outcome = under->set_size(file, size);
    // Later growth is measured from the new size; room already used is not given back when a file
    // shrinks.
    if (outcome.problem == file_fine)
        open_files[file.handle].size = size;
    return outcome;
}

file_outcome sync(platform_file file)
{
    return crashed || faults.fail_sync ? injected(file_failed) : under->sync(file);
}

file_outcome sync_directory(const char* beside)
{
    if (crashed || faults.fail_directory_sync)
        return injected(file_failed);
    return under->sync_directory(beside);
}

void remove(const char* name)
{
    if (!crashed)
        under->remove(name);
}

// The hook runs once a save: before the exchange of names, or before the
// replace where the exchange failed.
void before_replace(const char* temporary, const char* target)
{
    // Holds the last temporary the hook saw. When an exchange fails and a replace follows with the
    // same temporary, the names match and the hook stays quiet.
    static std::string hooked;
    if (faults.before_replace != nullptr && hooked != temporary) {
        hooked = temporary;
        faults.before_replace(temporary, target);
    }
}

file_outcome after_replace(const char* target, file_outcome replaced)
{
    if (faults.after_replace != nullptr && replaced.problem == file_fine)
        faults.after_replace(target);
    return replaced;
}

file_outcome replace(const char* temporary, const char* target)
{
    before_replace(temporary, target);
    return crashed || faults.fail_replace
        ? injected(file_failed)
        : after_replace(target, under->replace(temporary, target));
}

file_outcome exchange(const char* temporary, const char* target)
{
    before_replace(temporary, target);
    return crashed || faults.fail_replace
        ? injected(file_failed)
        : after_replace(target, under->exchange(temporary, target));
}

file_outcome link_file(const char* existing, const char* new_name)
{
    return faults.fail_link ? injected(file_failed) : under->link_file(existing, new_name);
}

file_platform faulty;

}  // namespace

bool file_platform_crashed()
{
    return crashed;
}

file_faults full_disk_after(long bytes)
{
    file_faults faults;
    faults.full_after_bytes = bytes;
    return faults;
}

file_faults failing_write(long number)
{
    file_faults faults;
    faults.fail_write = number;
    return faults;
}

file_faults failing_read(long number)
{
    file_faults faults;
    faults.fail_read = number;
    return faults;
}

file_faults failing(bool file_faults::*step)
{
    file_faults faults;
    faults.*step = true;
    return faults;
}

void arm_file_faults(const file_faults& armed, const file_platform* platform)
{
    // Only the first arming notes the platform in use. Arming again without disarming would
    // otherwise note the faulty table itself, and disarming could not get back.
    if (before_arming == nullptr)
        before_arming = &platform_calls();
    under = platform != nullptr ? platform : &system_file_platform;
    faults = armed;
    crashed = false;
    folder_room_used = 0;
    start_save();
    open_files.clear();
    // The copy comes before the assignments, which it would overwrite. Entries not replaced below,
    // such as open_for_reading, go straight to the lower platform.
    faulty = *under;
    faulty.error_text = error_text;
    faulty.close = close;
    faulty.create_new = create_new;
    faulty.create_temporary = create_temporary;
    faulty.lock = lock;
    faulty.pause = pause;
    faulty.sync_directory = sync_directory;
    faulty.remove = remove;
    faulty.read_some = read_some;
    faulty.open_for_rewriting = open_for_rewriting;
    faulty.write_all = write_all;
    faulty.set_size = set_size;
    faulty.sync = sync;
    faulty.replace = replace;
    faulty.exchange = exchange;
    faulty.link_file = link_file;
    use_file_platform(&faulty);
}

void disarm_file_faults()
{
    // Disarming twice does nothing the second time. The crash flag is left alone, so
    // file_platform_crashed() still answers afterwards.
    if (before_arming == nullptr)
        return;
    use_file_platform(before_arming);
    before_arming = nullptr;
}
