#include "file_replacement.h"

#include <cstdio>
#include <cstring>

#include "document_history.h"
#include "file_platform.h"
#include "notebook_lock.h"
#include "rollback_copy.h"

namespace {

file_outcome fine()
{
    return file_outcome{file_fine, 0};
}

const file_platform& platform()
{
    return platform_calls();
}

// A failed rewrite in place puts the old content back from its copy at
// once (over blocks the file already had, so a full disk does not stop
// that); should even that fail, the copy stays, and the next open or save
// in the folder puts the old content back.
void put_back_or_keep(rollback_copy& copy, const char* target)
{
    if (put_back_from_copy(copy, target).problem == file_fine)
        remove_rollback_copy(copy);
    else
        keep_rollback_copy(copy);
}

// The rollback copy of the target, before it is rewritten in place: a
// journal where the old content can become the version a document's save
// keeps (the target is the document itself, no symbolic link leads to
// it), whose content then needs no copy of its own.
file_outcome write_copy_of_target(
    file_replacement& save, rollback_copy& copy, long long new_size, long long modified, bool keep)
{
    // Where the versions folder has no room (or cannot be made), the
    // copy lies beside the target, and the version is what it can be.
    if (keep && std::strcmp(save.final_target, save.version_of) == 0
        && write_rollback_journal(copy, save.final_target, new_size, modified).problem == file_fine)
        return file_outcome{file_fine, 0};
    return write_rollback_copy(copy, save.final_target, new_size);
}

// The end of a rewrite in place that went through: the version a
// document's save keeps of the old content is made from the rollback
// copy (a second name of a journal's content, a copy of a copy's), and
// then the copy is removed, which is the commit.
void commit_rewrite(file_replacement& save, rollback_copy& copy, const file_status& old, bool keep)
{
    if (keep) {
        char version[file_system_name_size];
        version_source replaced{copy.content_file, copy.content_offset,
            copy.journal ? -1 : copy.content_size, &old, copy.journal};
        replaced.rows = save.version_rows;
        save.version_outcome = keep_version(save.version_of, replaced, version);
        if (save.version_outcome.problem == file_fine)
            drop_old_versions(save.version_of);
    }
    save.unsynced = remove_rollback_copy(copy);
}

// The target keeps its identity: the new content is written into the file
// itself from the temporary, behind a rollback copy of its old content
// (rollback_copy.h). Should the process die, the next open or save in the
// folder puts the old content back from the copy.
file_outcome rewrite_in_place(file_replacement& save, const file_status& old, bool keep)
{
    rollback_copy copy;
    file_outcome outcome = write_copy_of_target(save, copy, save.written.size, old.modified, keep);
    if (outcome.problem != file_fine)
        return outcome;
    outcome = overwrite_from(save.final_target, save.temporary, 0, -1);
    if (outcome.problem != file_fine) {
        put_back_or_keep(copy, save.final_target);
        return outcome;
    }
    commit_rewrite(save, copy, old, keep);
    return outcome;
}

// What the file just put in place by a rewrite is, so that the next save
// of it can tell it untouched without reading it.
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

// The target still holds what the save expects, or why not: a file that
// cannot be read is not taken for one another program changed. Where the
// platform proves the file untouched since it was read or saved, nothing
// is read.
file_outcome check_unchanged(file_replacement& save)
{
    if (!save.check_content)
        return fine();
    file_reader reader;
    open_reader(reader, save.final_target);
    save.checked = file_stamp{};
    if (reader.opened.problem == file_fine)
        platform().stamp_of(reader.file, &save.checked);
    if (reader_proves_unchanged(reader, save.expected)) {
        close_reader(reader);
        return fine();
    }
    file_fingerprint now = reader_fingerprint(reader);
    file_outcome opened = reader.opened;
    bool unreadable
        = reader.read_error || (opened.problem != file_fine && opened.problem != file_missing);
    close_reader(reader);
    if (unreadable)
        return file_outcome{file_unverified, opened.problem != file_fine ? opened.system_code : 0};
    return same_content(now, save.expected) ? fine() : file_outcome{file_changed, 0};
}

file_stamp stamp_of_named(const char* name)
{
    file_stamp stamp{};
    stamp_of_name(name, &stamp);
    return stamp;
}

// Whether `now` is another file than `checked`, or the same written since.
bool written_since(const file_stamp& now, const file_stamp& checked)
{
    return !same_file(now, checked) || now.size != checked.size
        || now.modified_seconds != checked.modified_seconds
        || now.modified_nanoseconds != checked.modified_nanoseconds;
}

// After the replace: was the file replaced the one the save checked?
// Outside programs take no lock, so one may write the file, or put another
// in its place, between the check and the replace. Where the system
// exchanged the names, the temporary's name holds the file replaced: one
// that is not the file checked was put in place meanwhile and is kept as a
// version of its own. A write in place shows in the file's size or time of
// writing (which a link or a rename leave alone), and only then is the
// file read and compared, so that the same bytes written again are no
// change; its content is in the version where that is the old file under a
// second name, and is kept as one of its own where it is not. Without the
// exchange, a version that is not the file checked (a copy, or a second
// name of a file put in place before it was made) is read and compared.
// Either way the save tells which version holds what the other program
// wrote.
void see_outside_change(
    file_replacement& save, const char* version, bool exchanged, const file_status& old)
{
    if (!save.check_content)
        return;
    const file_stamp& checked = save.checked;
    file_stamp of_version = stamp_of_named(version);
    if (!exchanged) {
        if (written_since(of_version, checked)
            && !same_content(fingerprint_of(version), save.expected))
            save.outside_change = version_number(version);
        return;
    }
    file_stamp replaced = stamp_of_named(save.temporary);
    if (!written_since(replaced, checked)
        || same_content(fingerprint_of(save.temporary), save.expected))
        return;
    if (same_file(replaced, of_version)) {
        save.outside_change = version_number(version);
        return;
    }
    version_source slipped_in{save.temporary, 0, -1, &old, true};
    char kept[file_system_name_size];
    if (keep_version(save.version_of, slipped_in, kept).problem == file_fine)
        save.outside_change = version_number(kept);
}

// Puts the synced temporary in the target's place; the folder's lock is
// held. The check comes last, right before the rename, so that the window
// an outside editor's write could slip through is as short as it can be.
file_outcome put_in_place_locked(file_replacement& save)
{
    file_status old;
    file_outcome status = platform().status_of(save.final_target, &old);
    bool existing = status.problem == file_fine;
    if (!existing && status.problem != file_missing)
        return status;
    if (existing) {
        // Nobody may write it (0444): not even root replaces it unasked.
        if ((old.mode & 0222) == 0)
            return file_outcome{file_read_only, 0};
        // The user's right to write the file, not only its directory.
        file_outcome writable = platform().check_writable(save.final_target);
        if (writable.problem != file_fine)
            return writable;
    }
    // A save ended between keeping the old content as a second name in the
    // history and replacing the file left that version the file itself: the
    // old content is kept already, and that name is not the user's.
    char shared_version[file_system_name_size];
    bool kept_already = existing && old.links > 1 && save.version_of[0] != '\0'
        && newest_version_is(save.version_of, save.final_target, shared_version);
    unsigned long links = kept_already ? old.links - 1 : old.links;
    bool keeps_everything = existing
        ? links == 1 && platform().take_attributes(save.temporary_file, &old)
        : platform().take_attributes(save.temporary_file, nullptr);
    file_outcome unchanged = check_unchanged(save);
    if (unchanged.problem != file_fine)
        return unchanged;
    bool keep = existing && save.version_of[0] != '\0' && !kept_already;
    if (existing && !keeps_everything) {
        // Rewritten in place, the version would change with it.
        if (kept_already) {
            file_outcome parted = part_version(shared_version, old);
            if (parted.problem != file_fine)
                return parted;
        }
        save.rewritten_in_place = true;
        return rewrite_in_place(save, old, keep);
    }
    char version[file_system_name_size] = "";
    if (keep) {
        version_source whole{save.final_target, 0, -1, &old, true};
        whole.rows = save.version_rows;
        save.version_outcome = keep_version(save.version_of, whole, version);
    }
    bool exchanged
        = existing && platform().exchange(save.temporary, save.final_target).problem == file_fine;
    file_outcome replaced
        = exchanged ? fine() : platform().replace(save.temporary, save.final_target);
    if (replaced.problem == file_fine && version[0] != '\0')
        see_outside_change(save, version, exchanged, old);
    if (exchanged)
        platform().remove(save.temporary);  // the file replaced, kept as a version where it is one
    if (replaced.problem == file_fine)
        save.unsynced = platform().sync_directory(save.final_target);
    if (version[0] == '\0')
        return replaced;
    if (replaced.problem == file_fine)
        drop_old_versions(save.version_of);
    else
        platform().remove(version);  // what it holds is still the document's
    return replaced;
}

// The stamp of the file a rename put in place, taken of the temporary the
// save still has open, whatever name leads to it by now. Outside programs
// take no lock: one may write the file in the instant after it took its
// name. Only a write changes its size or time of writing (a rename leaves
// them), so a stamp proves only where they are still as they were when it
// was whole (`whole`), before its name was visible.
file_stamp stamp_of_new_file(const file_replacement& save, const file_stamp& whole)
{
    file_stamp stamp{};
    if (platform().stamp_of(save.temporary_file, &stamp).problem != file_fine
        || written_since(stamp, whole))
        stamp.proves = false;
    return stamp;
}

// Under the folder's lock, after putting back any file whose rewrite in
// place never committed.
file_outcome put_in_place(file_replacement& save)
{
    notebook_lock lock;
    file_outcome outcome = take_notebook_lock(lock, save.final_target);
    if (outcome.problem != file_fine)
        return outcome;
    roll_back_unfinished_rewrites(save.final_target);
    outcome = keep_notebook_lock(lock, save.final_target);
    file_stamp whole{};
    if (outcome.problem == file_fine)
        platform().stamp_of(save.temporary_file, &whole);
    if (outcome.problem == file_fine)
        outcome = put_in_place_locked(save);
    if (outcome.problem == file_fine)  // before another save can come
        save.written.stamp = save.rewritten_in_place ? stamp_now(save.final_target)
                                                     : stamp_of_new_file(save, whole);
    release_notebook_lock(lock);
    return outcome;
}

// Where the new content goes: the temporary, or the target itself while
// it is rewritten in place at once.
platform_file output_file(const file_replacement& save)
{
    return save.writing_in_place ? save.target_file : save.temporary_file;
}

// Each time another writeback_block bytes are in the file, the system is
// asked to start writing them to the disk: the sync at the end then waits
// for about the last block rather than for all of a large file (for 39 MB
// on ext4, some 5 ms less of about 20).
constexpr long long writeback_block = 4LL << 20;

file_outcome write_out(file_replacement& save, const void* bytes, std::size_t length)
{
    platform_file file = output_file(save);
    file_outcome outcome = platform().write_all(file, bytes, length);
    long long from = save.written_out / writeback_block * writeback_block;
    save.written_out += static_cast<long long>(length);
    long long to = save.written_out / writeback_block * writeback_block;
    if (outcome.problem == file_fine && to > from)
        platform().start_writeback(file, from, to - from);
    return outcome;
}

void flush_buffer(file_replacement& save)
{
    if (!save.failed && !save.measuring && save.used > 0) {
        file_outcome outcome = write_out(save, save.buffer, save.used);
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

// Whether the target is one put_in_place_locked() would rewrite in place,
// with the lock held: there, it is a file of several names, which the user
// may write, whose newest version is not itself. Its status goes into `old`.
bool rewritten_in_place_anyway(file_replacement& save, file_status& old)
{
    char shared_version[file_system_name_size];
    return platform().status_of(save.final_target, &old).problem == file_fine && old.links > 1
        && (old.mode & 0222) != 0
        && platform().check_writable(save.final_target).problem == file_fine
        && !(save.version_of[0] != '\0'
            && newest_version_is(save.version_of, save.final_target, shared_version));
}

// The rewrite in place begun before the rest of the new content is
// written, so that it goes into the target at once rather than into a
// temporary copied again: after the rollback copy, whose content must be
// what the save expects (which makes it the check that the target is
// unchanged), what was written so far goes from the temporary into the
// target. The folder's lock is held from here to the end of the save.
// False, with the save going on into its temporary, where the target is
// not rewritten in place or the length of the new content is not known;
// false and the save failed where the rewrite could not begin.
bool begin_writing_in_place(file_replacement& save, long long new_size)
{
    if (new_size < 0 || !save.check_content || !save.expected.hashed)
        return false;
    roll_back_unfinished_rewrites(save.final_target);
    file_status old;
    if (!rewritten_in_place_anyway(save, old))
        return false;
    file_outcome outcome
        = write_copy_of_target(save, save.copy, new_size, old.modified, save.version_of[0] != '\0');
    if (outcome.problem != file_fine) {
        fail(save, outcome);
        return false;
    }
    if (!same_content(save.copy.content, save.expected)) {
        remove_rollback_copy(save.copy);
        fail(save, file_outcome{file_changed, 0});
        return false;
    }
    // What went into the temporary so far is copied into the target; what
    // the buffer holds goes there straight.
    bool flushed = save.written.size > static_cast<long long>(save.used);
    outcome = platform().open_for_rewriting(save.final_target, &save.target_file);
    file_fingerprint so_far;
    if (outcome.problem == file_fine && flushed)
        outcome = copy_part(save.temporary, 0,
            save.written.size - static_cast<long long>(save.used), save.target_file, &so_far);
    if (outcome.problem == file_fine) {
        save.writing_in_place = true;
        flush_buffer(save);
    }
    if (save.failed || outcome.problem != file_fine) {
        platform().close(save.target_file);
        save.target_file = no_platform_file;
        save.writing_in_place = false;
        fail(save, outcome);
        put_back_or_keep(save.copy, save.final_target);
        return false;
    }
    save.rewritten_in_place = true;
    save.declared_size = new_size;
    save.replaced_modified = old.modified;
    return true;
}

// The end of a rewrite begun at once: the cut to the new length and the
// sync, then the version and the commit; on any failure (a length other
// than the one declared, which the copy holds for a rollback, among them)
// the old content goes back.
void finish_writing_in_place(file_replacement& save)
{
    flush_buffer(save);
    if (!save.failed && save.written.size != save.declared_size)
        fail(save, file_outcome{file_failed, 0});
    file_outcome outcome
        = save.failed ? save.outcome : platform().set_size(save.target_file, save.written.size);
    if (outcome.problem == file_fine)
        outcome = platform().sync(save.target_file);
    platform().close(save.target_file);
    save.target_file = no_platform_file;
    save.writing_in_place = false;
    file_status old;
    if (outcome.problem == file_fine)
        outcome = platform().status_of(save.final_target, &old);
    if (outcome.problem != file_fine) {
        fail(save, outcome);
        put_back_or_keep(save.copy, save.final_target);
        return;
    }
    old.modified = save.replaced_modified;  // of the old content, which the version keeps
    commit_rewrite(save, save.copy, old, save.version_of[0] != '\0');
    save.written.stamp = stamp_now(save.final_target);
}

// Takes the spare of the document's versions folder as the save's
// temporary, where it can replace the document as a file made for it
// would: a file of one name on the document's file system, which no other
// save holds and which can have the document's owner, group and mode
// before anything is written into it. A spare that shares its file with
// another name (a power cut can leave the document's file under the
// spare's name too) is never written: its name is removed.
bool take_spare(file_replacement& save)
{
    char spare[file_system_name_size];
    platform_file file;
    if (std::strcmp(save.final_target, save.version_of) != 0 || !spare_file(save.version_of, spare)
        || !platform().name_taken(spare)
        || platform().open_for_rewriting(spare, &file).problem != file_fine)
        return false;
    if (platform().lock(file, false).problem != file_fine) {
        platform().close(file);  // another save writes it, or it cannot be locked
        return false;
    }
    file_status of_spare{};
    file_status of_target{};
    file_stamp spare_stamp{};
    file_stamp target_stamp{};
    bool known = platform().still_named(spare, file)
        && platform().status_of(spare, &of_spare).problem == file_fine
        && platform().stamp_of(file, &spare_stamp).problem == file_fine
        && stamp_of_name(save.final_target, &target_stamp).problem == file_fine
        && platform().status_of(save.final_target, &of_target).problem == file_fine;
    bool shared = known && (of_spare.links != 1 || same_file(spare_stamp, target_stamp));
    bool usable = known && !shared && spare_stamp.volume == target_stamp.volume
        && platform().take_attributes(file, &of_target);
    if (!usable) {
        platform().close(file);
        if (shared)
            platform().remove(spare);  // the name alone goes, never the file it shares
        return false;
    }
    std::snprintf(save.temporary, sizeof save.temporary, "%s", spare);
    save.temporary_file = file;
    save.over_spare = true;
    return true;
}

// The state of a save that has written nothing yet, and the name of its
// target: false (save.outcome tells why) when there is none to save to.
bool prepare_replacement(
    file_replacement& save, const char* file_name, const file_fingerprint* expected)
{
    save.temporary_file = no_platform_file;
    save.used = 0;
    save.written_out = 0;
    save.failed = true;
    save.outcome = file_outcome{file_missing, 0};
    save.final_target[0] = '\0';
    save.temporary[0] = '\0';
    save.rewritten_in_place = false;
    save.version_of[0] = '\0';
    save.version_rows = -1;
    save.version_outcome = fine();
    save.unsynced = fine();
    save.outside_change = 0;
    save.checked = file_stamp{};
    save.copy_lock.file = no_platform_file;
    save.writing_in_place = false;
    save.target_file = no_platform_file;
    save.copy = rollback_copy{};
    save.copy.file = no_platform_file;
    save.declared_size = -1;
    save.replaced_modified = 0;
    save.measuring = false;
    save.over_spare = false;
    save.check_content = expected != nullptr;
    save.expected = expected != nullptr ? *expected : empty_fingerprint();
    save.written = empty_fingerprint();
    save.hashing_written = true;
    if (file_name == nullptr || std::strlen(file_name) >= sizeof save.final_target)
        return false;
    file_outcome found
        = platform().final_name(file_name, save.final_target, sizeof save.final_target);
    if (found.problem == file_missing && !platform().name_taken(file_name))
        std::strcpy(save.final_target, file_name);  // a new file
    else if (found.problem != file_fine) {
        save.outcome = found;
        return false;
    }
    platform().clear_leftovers(save.final_target);
    return true;
}

void make_temporary(file_replacement& save)
{
    save.outcome = create_locked_temporary(save.final_target, save_temporary_prefix, save.temporary,
        sizeof save.temporary, &save.temporary_file);
    if (save.outcome.problem != file_fine)
        return;
    save.failed = false;
}

}  // namespace

void begin_replacement(
    file_replacement& save, const char* file_name, const file_fingerprint* expected)
{
    if (prepare_replacement(save, file_name, expected))
        make_temporary(save);
}

void begin_document_replacement(file_replacement& save, const char* document_file,
    const file_fingerprint* expected, long long rows)
{
    if (!prepare_replacement(save, document_file, expected))
        return;
    keep_replaced_version(save, document_file, rows);
    if (!take_spare(save)) {
        make_temporary(save);
        return;
    }
    save.outcome = fine();
    save.failed = false;
}

void begin_measure(file_replacement& save)
{
    begin_replacement(save, nullptr);
    save.measuring = true;
    save.failed = false;
}

void expect_content(file_replacement& save, const file_fingerprint& expected)
{
    save.expected = expected;
}

void leave_written_unhashed(file_replacement& save)
{
    save.hashing_written = false;
    save.written.hashed = false;
}

void replacement_write(file_replacement& save, const char* bytes, std::size_t length)
{
    if (!save.failed && save.hashing_written)
        fingerprint_bytes(save.written, bytes, length);
    else if (!save.failed)
        save.written.size += static_cast<long long>(length);
    if (save.measuring)
        return;
    if (length >= sizeof save.buffer && !save.failed) {
        // A block as large as the buffer goes to the file as it is.
        flush_buffer(save);
        file_outcome outcome = save.failed ? save.outcome : write_out(save, bytes, length);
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

bool begin_copy_from_target(file_replacement& save, long long new_size)
{
    if (save.failed || save.measuring)
        return false;
    file_outcome outcome = take_notebook_lock(save.copy_lock, save.final_target);
    if (outcome.problem != file_fine)
        fail(save, outcome);
    if (!save.failed)
        begin_writing_in_place(save, new_size);
    if (save.failed)
        release_notebook_lock(save.copy_lock);  // the caller copies nothing and never ends it
    return !save.failed;
}

void end_copy_from_target(file_replacement& save)
{
    // A rewrite in place holds the lock to its end.
    if (!save.writing_in_place)
        release_notebook_lock(save.copy_lock);
}

const char* old_content_source(
    const file_replacement& save, const char* file_name, long long* offset)
{
    *offset = save.writing_in_place ? save.copy.content_offset : 0;
    return save.writing_in_place ? save.copy.content_file : file_name;
}

void abandon_replacement(file_replacement& save)
{
    if (save.writing_in_place) {
        platform().close(save.target_file);
        save.target_file = no_platform_file;
        save.writing_in_place = false;
        put_back_or_keep(save.copy, save.final_target);
        release_notebook_lock(save.copy_lock);
    }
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
    if (save.writing_in_place) {
        finish_writing_in_place(save);
        release_notebook_lock(save.copy_lock);
    } else {
        flush_buffer(save);
        if (!save.failed && save.over_spare) {
            file_outcome cut = platform().set_size(save.temporary_file, save.written.size);
            if (cut.problem != file_fine)
                fail(save, cut);
        }
        if (!save.failed) {
            file_outcome synced = platform().sync(save.temporary_file);
            if (synced.problem != file_fine)
                fail(save, synced);
        }
        if (!save.failed) {
            file_outcome placed = put_in_place(save);
            if (placed.problem != file_fine)
                fail(save, placed);
        }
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

namespace {

file_outcome write_and_sync(platform_file file, const char* bytes, std::size_t length)
{
    file_outcome outcome = length > 0 ? platform().write_all(file, bytes, length) : fine();
    return outcome.problem == file_fine ? platform().sync(file) : outcome;
}

// The file made under its name at once, and removed should its writing
// fail (ours alone: it did not exist a moment ago).
file_outcome create_in_place(const char* file_name, const char* bytes, std::size_t length)
{
    platform_file file;
    file_outcome outcome = platform().create_new(file_name, &file);
    if (outcome.problem != file_fine)
        return outcome;
    outcome = write_and_sync(file, bytes, length);
    platform().close(file);
    if (outcome.problem != file_fine)
        platform().remove(file_name);
    return outcome;
}

}  // namespace

// Whole or not at all, even after a crash: the content goes into a
// temporary first, synced, which then takes the name as a second name of
// it (a link never replaces a file, so one made meanwhile stays). Where the
// file system has no links, the file is made under its name at once.
bool create_new_file(
    const char* file_name, const char* bytes, std::size_t length, file_outcome* why)
{
    file_outcome ignored;
    file_outcome& outcome = why != nullptr ? *why : ignored;
    outcome = file_outcome{file_missing, 0};
    if (file_name == nullptr)
        return false;
    char temporary[file_system_name_size];
    platform_file file;
    outcome = create_locked_temporary(
        file_name, save_temporary_prefix, temporary, sizeof temporary, &file);
    if (outcome.problem != file_fine)
        return false;
    bool made = platform().take_attributes(file, nullptr);
    outcome = write_and_sync(file, bytes, length);
    file_outcome linked = outcome;
    if (outcome.problem == file_fine)
        linked = made ? platform().link_file(temporary, file_name) : file_outcome{file_failed, 0};
    platform().close(file);
    platform().remove(temporary);
    if (outcome.problem == file_fine && linked.problem != file_fine && linked.problem != file_taken)
        linked = create_in_place(file_name, bytes, length);
    outcome = outcome.problem != file_fine ? outcome : linked;
    if (outcome.problem != file_fine)
        return false;
    platform().sync_directory(file_name);  // a crash before it leaves no file: none was there
    return true;
}

void keep_replaced_version(file_replacement& save, const char* document_file, long long rows)
{
    std::snprintf(save.version_of, sizeof save.version_of, "%s", document_file);
    // Only content the save has checked is what the caller knows.
    save.version_rows = save.check_content ? rows : -1;
}
