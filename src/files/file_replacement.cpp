#include "file_replacement.h"

#include <cerrno>
#include <cstring>

namespace {

save_faults active_faults = {-1, false, false, false, nullptr};
long bytes_this_save;

file_outcome fine()
{
    return file_outcome{file_fine, 0};
}

file_outcome disk_full()
{
    return file_outcome{file_disk_full, ENOSPC};
}

file_outcome refused()
{
    return file_outcome{file_no_permission, EACCES};
}

file_outcome io_failure()
{
    return file_outcome{file_failed, EIO};
}

// Writes all of bytes, or fails. The injected byte limit behaves as a full
// disk: what fits is written, then the write fails.
file_outcome write_counted(platform_file file, const void* bytes, std::size_t length)
{
    bool cut = false;
    if (active_faults.fail_after_bytes >= 0) {
        long room = active_faults.fail_after_bytes - bytes_this_save;
        if (room < 0)
            room = 0;
        if (static_cast<long>(length) > room) {
            length = static_cast<std::size_t>(room);
            cut = true;
        }
    }
    file_outcome outcome = length > 0 ? file_write_all(file, bytes, length) : fine();
    if (outcome.problem != file_fine)
        return outcome;
    bytes_this_save += static_cast<long>(length);
    return cut ? disk_full() : fine();
}

file_outcome sync_counted(platform_file file)
{
    if (active_faults.fail_sync)
        return io_failure();
    return file_sync(file);
}

// Copies a file's content to an open file from its current position: the
// whole content, or a failure. `counted`: through the injected faults.
file_outcome copy_content(const char* from, platform_file to, bool counted, long long* size)
{
    platform_file source;
    file_outcome outcome = file_open_for_reading(from, &source);
    if (outcome.problem != file_fine)
        return outcome;
    unsigned char buffer[4096];
    *size = 0;
    for (;;) {
        long got = file_read_some(source, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            outcome = io_failure();
            break;
        }
        std::size_t length = static_cast<std::size_t>(got);
        outcome = counted ? write_counted(to, buffer, length) : file_write_all(to, buffer, length);
        if (outcome.problem != file_fine)
            break;
        *size += got;
    }
    file_close(source);
    return outcome;
}

// Writes the content of `from` over the target from its first byte and cuts
// it to that length, synced.
file_outcome overwrite_with(const char* target, const char* from, bool counted)
{
    platform_file file;
    file_outcome outcome = file_open_for_rewriting(target, &file);
    if (outcome.problem != file_fine)
        return outcome;
    long long size = 0;
    outcome = copy_content(from, file, counted, &size);
    if (outcome.problem == file_fine)
        outcome = file_set_size(file, size);
    if (outcome.problem == file_fine)
        outcome = counted ? sync_counted(file) : file_sync(file);
    file_close(file);
    return outcome;
}

// The target keeps its identity: the new content is written into the file
// itself. A synced copy of the old content lies beside it meanwhile; a
// failed rewrite puts the old content back from it (over blocks the file
// already had, so a full disk does not stop that). Should even that fail, or
// the process be killed, the copy stays for the user.
file_outcome rewrite_in_place(file_replacement& save)
{
    char copy[file_system_name_size];
    platform_file copy_file;
    file_outcome outcome
        = file_create_temporary(save.final_target, kept_copy_prefix, copy, sizeof copy, &copy_file);
    if (outcome.problem != file_fine)
        return outcome;
    long long old_size = 0;
    outcome = copy_content(save.final_target, copy_file, true, &old_size);
    if (outcome.problem == file_fine)
        outcome = sync_counted(copy_file);
    file_close(copy_file);
    if (outcome.problem != file_fine) {
        file_remove(copy);
        return outcome;
    }
    outcome = overwrite_with(save.final_target, save.temporary, true);
    if (outcome.problem != file_fine
        && overwrite_with(save.final_target, copy, false).problem != file_fine)
        return outcome;  // the copy stays: it holds the old content
    file_remove(copy);
    return outcome;
}

// Puts the synced temporary in the target's place.
file_outcome put_in_place(file_replacement& save)
{
    file_status old;
    file_outcome status = file_status_of(save.final_target, &old);
    bool existing = status.problem == file_fine;
    if (!existing && status.problem != file_missing)
        return status;
    if (existing) {
        // The user's right to write the file, not only its directory.
        file_outcome writable = file_check_writable(save.final_target);
        if (writable.problem != file_fine)
            return writable;
    }
    if (save.check_content && !same_content(fingerprint_of(save.final_target), save.expected))
        return file_outcome{file_changed, 0};
    bool keeps_everything = existing
        ? old.links == 1 && file_take_attributes(save.temporary_file, &old)
        : file_take_attributes(save.temporary_file, nullptr);
    if (active_faults.before_rename != nullptr)
        active_faults.before_rename(save.temporary, save.final_target);
    if (active_faults.fail_rename)
        return io_failure();
    if (!existing || keeps_everything)
        return file_replace(save.temporary, save.final_target);
    save.rewritten_in_place = true;
    return rewrite_in_place(save);
}

void flush_buffer(file_replacement& save)
{
    if (!save.failed && save.used > 0) {
        file_outcome outcome = write_counted(save.temporary_file, save.buffer, save.used);
        if (outcome.problem != file_fine) {
            save.failed = true;
            save.outcome = outcome;
        }
    }
    save.used = 0;
}

void fail(file_replacement& save, file_outcome outcome)
{
    if (!save.failed || save.outcome.problem == file_fine)
        save.outcome = outcome;
    save.failed = true;
}

}  // namespace

void set_save_faults(const save_faults* faults)
{
    if (faults != nullptr)
        active_faults = *faults;
    else
        active_faults = save_faults{-1, false, false, false, nullptr};
}

void begin_replacement(
    file_replacement& save, const char* file_name, const file_fingerprint* expected)
{
    save.temporary_file = no_platform_file;
    save.used = 0;
    save.failed = true;
    save.outcome = file_outcome{file_missing, ENOENT};
    save.final_target[0] = '\0';
    save.temporary[0] = '\0';
    save.rewritten_in_place = false;
    save.check_content = expected != nullptr;
    save.expected = expected != nullptr ? *expected : empty_fingerprint();
    save.written = empty_fingerprint();
    bytes_this_save = 0;
    if (file_name == nullptr || std::strlen(file_name) >= sizeof save.final_target)
        return;
    file_outcome found = file_final_name(file_name, save.final_target, sizeof save.final_target);
    if (found.problem == file_missing && !file_name_taken(file_name))
        std::strcpy(save.final_target, file_name);  // a new file
    else if (found.problem != file_fine) {
        save.outcome = found;
        return;
    }
    file_clear_leftovers(save.final_target);
    if (active_faults.fail_create) {
        save.outcome = refused();
        return;
    }
    save.outcome = file_create_temporary(save.final_target, save_temporary_prefix, save.temporary,
        sizeof save.temporary, &save.temporary_file);
    if (save.outcome.problem != file_fine)
        return;
    save.failed = false;
}

void replacement_write(file_replacement& save, const char* bytes, std::size_t length)
{
    if (!save.failed)
        fingerprint_bytes(save.written, bytes, length);
    if (length >= sizeof save.buffer && !save.failed) {
        // A block as large as the buffer goes to the file as it is.
        flush_buffer(save);
        file_outcome outcome
            = save.failed ? save.outcome : write_counted(save.temporary_file, bytes, length);
        if (outcome.problem != file_fine)
            fail(save, outcome);
        return;
    }
    while (length > 0 && !save.failed) {
        std::size_t room = sizeof save.buffer - save.used;
        std::size_t part = length < room ? length : room;
        std::memcpy(save.buffer + save.used, bytes, part);
        save.used += part;
        bytes += part;
        length -= part;
        if (save.used == sizeof save.buffer)
            flush_buffer(save);
    }
}

void replacement_write(file_replacement& save, const char* text)
{
    replacement_write(save, text, std::strlen(text));
}

bool finish_replacement(file_replacement& save)
{
    if (save.temporary_file.handle < 0)
        return false;
    flush_buffer(save);
    if (!save.failed) {
        file_outcome synced = sync_counted(save.temporary_file);
        if (synced.problem != file_fine)
            fail(save, synced);
    }
    if (!save.failed) {
        file_outcome placed = put_in_place(save);
        if (placed.problem != file_fine)
            fail(save, placed);
    }
    // The lock goes with the close, once the temporary is in place or no
    // longer needed.
    file_close(save.temporary_file);
    save.temporary_file = no_platform_file;
    if (save.failed) {
        file_remove(save.temporary);
        return false;
    }
    // Rewritten in place, the temporary is still there.
    if (save.rewritten_in_place)
        file_remove(save.temporary);
    save.outcome = fine();
    return true;
}

bool create_new_file(
    const char* file_name, const char* bytes, std::size_t length, file_outcome* why)
{
    file_outcome ignored;
    file_outcome& outcome = why != nullptr ? *why : ignored;
    outcome = file_outcome{file_missing, ENOENT};
    if (file_name == nullptr)
        return false;
    bytes_this_save = 0;
    if (active_faults.fail_create) {
        outcome = refused();
        return false;
    }
    platform_file file;
    outcome = file_create_new(file_name, &file);
    if (outcome.problem != file_fine)
        return false;
    outcome = write_counted(file, bytes, length);
    if (outcome.problem == file_fine)
        outcome = sync_counted(file);
    file_close(file);
    if (outcome.problem != file_fine) {
        file_remove(file_name);  // ours alone: it did not exist a moment ago
        return false;
    }
    return true;
}
