#include "file_replacement.h"

#include <cstring>

#include "file_platform.h"

namespace {

file_outcome fine()
{
    return file_outcome{file_fine, 0};
}

const file_platform& platform()
{
    return platform_calls();
}

// A temporary beside `beside`, created exclusively and locked: a clearing of
// leftovers that took the unlocked file away between the create and the
// lock makes it start again under a fresh name.
file_outcome create_locked_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        file_outcome outcome = platform().create_temporary(beside, prefix, out, out_size, file);
        if (outcome.problem != file_fine)
            return outcome;
        outcome = platform().lock(*file, true);
        if (outcome.problem == file_fine && platform().still_named(out, *file))
            return outcome;
        platform().close(*file);
        *file = no_platform_file;
        if (outcome.problem != file_fine) {
            platform().remove(out);  // ours: the lock failed, no cleaner had it
            return outcome;
        }
    }
    return file_outcome{file_taken, 0};
}

// Copies a file's content to an open file from its current position: the
// whole content, or a failure.
file_outcome copy_content(const char* from, platform_file to, long long* size)
{
    platform_file source;
    file_outcome outcome = platform().open_for_reading(from, &source);
    if (outcome.problem != file_fine)
        return outcome;
    unsigned char buffer[4096];
    *size = 0;
    for (;;) {
        std::size_t got = 0;
        outcome = platform().read_some(source, buffer, sizeof buffer, &got);
        if (outcome.problem != file_fine || got == 0)
            break;
        outcome = platform().write_all(to, buffer, got);
        if (outcome.problem != file_fine)
            break;
        *size += static_cast<long long>(got);
    }
    platform().close(source);
    return outcome;
}

// Writes the content of `from` over the target from its first byte and cuts
// it to that length, synced.
file_outcome overwrite_with(const char* target, const char* from)
{
    platform_file file;
    file_outcome outcome = platform().open_for_rewriting(target, &file);
    if (outcome.problem != file_fine)
        return outcome;
    long long size = 0;
    outcome = copy_content(from, file, &size);
    if (outcome.problem == file_fine)
        outcome = platform().set_size(file, size);
    if (outcome.problem == file_fine)
        outcome = platform().sync(file);
    platform().close(file);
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
    file_outcome outcome = create_locked_temporary(
        save.final_target, kept_copy_prefix, copy, sizeof copy, &copy_file);
    if (outcome.problem != file_fine)
        return outcome;
    long long old_size = 0;
    outcome = copy_content(save.final_target, copy_file, &old_size);
    if (outcome.problem == file_fine)
        outcome = platform().sync(copy_file);
    platform().close(copy_file);
    if (outcome.problem != file_fine) {
        platform().remove(copy);
        return outcome;
    }
    outcome = overwrite_with(save.final_target, save.temporary);
    if (outcome.problem != file_fine
        && overwrite_with(save.final_target, copy).problem != file_fine)
        return outcome;  // the copy stays: it holds the old content
    platform().remove(copy);
    return outcome;
}

// What the file just put in place is, so that the next save of it can
// tell it untouched without reading it.
file_stamp stamp_now(const char* name)
{
    file_stamp stamp{};
    platform_file file;
    if (platform().open_for_reading(name, &file).problem == file_fine) {
        if (platform().stamp_of(file, &stamp).problem != file_fine)
            stamp.proves = false;
        platform().close(file);
    }
    return stamp;
}

// Puts the synced temporary in the target's place.
file_outcome put_in_place(file_replacement& save)
{
    file_status old;
    file_outcome status = platform().status_of(save.final_target, &old);
    bool existing = status.problem == file_fine;
    if (!existing && status.problem != file_missing)
        return status;
    if (existing) {
        // The user's right to write the file, not only its directory.
        file_outcome writable = platform().check_writable(save.final_target);
        if (writable.problem != file_fine)
            return writable;
    }
    if (save.check_content && !file_still_holds(save.final_target, save.expected))
        return file_outcome{file_changed, 0};
    bool keeps_everything = existing
        ? old.links == 1 && platform().take_attributes(save.temporary_file, &old)
        : platform().take_attributes(save.temporary_file, nullptr);
    if (!existing || keeps_everything)
        return platform().replace(save.temporary, save.final_target);
    save.rewritten_in_place = true;
    return rewrite_in_place(save);
}

void flush_buffer(file_replacement& save)
{
    if (!save.failed && save.used > 0) {
        file_outcome outcome = platform().write_all(save.temporary_file, save.buffer, save.used);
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

void begin_replacement(
    file_replacement& save, const char* file_name, const file_fingerprint* expected)
{
    save.temporary_file = no_platform_file;
    save.used = 0;
    save.failed = true;
    save.outcome = file_outcome{file_missing, 0};
    save.final_target[0] = '\0';
    save.temporary[0] = '\0';
    save.rewritten_in_place = false;
    save.check_content = expected != nullptr;
    save.expected = expected != nullptr ? *expected : empty_fingerprint();
    save.written = empty_fingerprint();
    if (file_name == nullptr || std::strlen(file_name) >= sizeof save.final_target)
        return;
    file_outcome found
        = platform().final_name(file_name, save.final_target, sizeof save.final_target);
    if (found.problem == file_missing && !platform().name_taken(file_name))
        std::strcpy(save.final_target, file_name);  // a new file
    else if (found.problem != file_fine) {
        save.outcome = found;
        return;
    }
    platform().clear_leftovers(save.final_target);
    save.outcome = create_locked_temporary(save.final_target, save_temporary_prefix, save.temporary,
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
            = save.failed ? save.outcome : platform().write_all(save.temporary_file, bytes, length);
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

void abandon_replacement(file_replacement& save)
{
    if (save.temporary_file.handle != no_platform_file.handle) {
        platform().close(save.temporary_file);
        platform().remove(save.temporary);
        save.temporary_file = no_platform_file;
    }
    save.failed = true;
}

bool finish_replacement(file_replacement& save)
{
    if (save.temporary_file.handle < 0)
        return false;
    flush_buffer(save);
    if (!save.failed) {
        file_outcome synced = platform().sync(save.temporary_file);
        if (synced.problem != file_fine)
            fail(save, synced);
    }
    if (!save.failed) {
        file_outcome placed = put_in_place(save);
        if (placed.problem != file_fine)
            fail(save, placed);
        else
            save.written.stamp = stamp_now(save.final_target);
    }
    // The lock goes with the close, once the temporary is in place or no
    // longer needed.
    platform().close(save.temporary_file);
    save.temporary_file = no_platform_file;
    if (save.failed) {
        platform().remove(save.temporary);
        return false;
    }
    // Rewritten in place, the temporary is still there.
    if (save.rewritten_in_place)
        platform().remove(save.temporary);
    save.outcome = fine();
    return true;
}

bool create_new_file(
    const char* file_name, const char* bytes, std::size_t length, file_outcome* why)
{
    file_outcome ignored;
    file_outcome& outcome = why != nullptr ? *why : ignored;
    outcome = file_outcome{file_missing, 0};
    if (file_name == nullptr)
        return false;
    platform_file file;
    outcome = platform().create_new(file_name, &file);
    if (outcome.problem != file_fine)
        return false;
    outcome = length > 0 ? platform().write_all(file, bytes, length) : fine();
    if (outcome.problem == file_fine)
        outcome = platform().sync(file);
    platform().close(file);
    if (outcome.problem != file_fine) {
        platform().remove(file_name);  // ours alone: it did not exist a moment ago
        return false;
    }
    return true;
}
