// Saves that replace a file whole, so that a failed save never leaves a
// half-written file behind, and the exclusive creation of a new file.
//
// The new content goes into a temporary file beside the target (beside the
// file a symbolic link leads to, so the link stays a link), locked while it
// is written, flushed to disk, and put in the target's place in one step.
// Until then the old file is untouched; on any failure the temporary is
// removed. The new file keeps the old one's owner, group and mode. Where a
// rename cannot keep what the file is (it has several hard links, or its
// owner cannot be given to the new file) the file is rewritten in place
// instead, behind a rollback copy of its old content (rollback_copy.h).
// The check that the file still holds what was read and the replacement
// happen under the folder's lock (notebook_lock.h). A file nobody may write
// (0444) is never replaced.
#pragma once

#include <cstddef>

#include "file_outcome.h"
#include "file_reader.h"
#include "notebook_lock.h"
#include "rollback_copy.h"

struct file_replacement {
    platform_file temporary_file;              // no_platform_file when none
    char final_target[file_system_name_size];  // through symbolic links
    char temporary[file_system_name_size];
    unsigned char buffer[4096];
    std::size_t used;
    long long written_out;  // bytes given to the file being written so far
    bool failed;
    file_outcome outcome;  // the first failure; file_fine while none
    bool check_content;    // the target must still hold `expected`
    file_fingerprint expected;
    file_stamp checked;        // of the target as the check found it
    file_fingerprint written;  // of the new content so far; once it is in
                               // place, with the stamp of its file
    bool hashing_written;      // false: `written` has no hashes, only the size
    bool rewritten_in_place;   // the temporary is still there after success
    // A document's save keeps the content it replaces as a version
    // (document_history.h): the document's file name, "" for no version.
    char version_of[file_system_name_size];
    long long version_rows;  // the rows of what it replaces, -1 when not known
    // After a save that went through: file_fine, or why the old content was
    // not kept as a version (the save went through all the same).
    file_outcome version_outcome;
    // After a save that went through: the number of the version that holds
    // what another program wrote to the file (or put in its place) between
    // the save's check and its replace; 0 when nothing did, as far as could
    // be seen.
    long long outside_change;
    // After a save that went through: file_fine, or why the replacement may
    // not last a crash (the directory could not be synced).
    file_outcome unsynced;
    notebook_lock copy_lock;  // held while the save copies from its target
    // A target with several names, written in place at once from
    // begin_copy_from_target() on (no temporary is copied into it then),
    // behind its rollback copy: the target open for rewriting, the length
    // the save declared it gives the file, and when the old content was
    // last written.
    bool writing_in_place;
    platform_file target_file;
    rollback_copy copy;
    long long declared_size;
    long long replaced_modified;
    bool measuring;  // writes nothing: begin_measure()
    // The temporary is the spare of the document's versions folder, written
    // over from its first byte: it is cut to the new content's length
    // before its sync.
    bool over_spare;
};

// Starts a save of `file_name`. With `expected`, the save goes through only
// if the file still holds that content (not present: there must be no
// readable file): the platform proves it untouched since `expected` was
// taken, or its content is read and compared. Otherwise it fails with
// file_changed. A null target gives a replacement that writes nothing and
// fails.
void begin_replacement(
    file_replacement& save, const char* file_name, const file_fingerprint* expected = nullptr);
// begin_replacement() of a document that then keeps the content it
// replaces as a version (keep_replaced_version(), with `rows`). Where the
// document's versions folder has a spare file (document_history.h) that
// no other save is writing, the new content is written over that file, in
// the document's own place and with its owner, group and mode, rather
// than into a temporary made for it.
void begin_document_replacement(file_replacement& save, const char* document_file,
    const file_fingerprint* expected, long long rows = -1);
// A replacement that writes nothing anywhere: `written` takes the
// fingerprint of what the writes would put in a file, so that a writer can
// tell whether a save would change the file's bytes at all.
void begin_measure(file_replacement& save);

// The save of the document `document_file` (the name begin_replacement()
// was given) keeps the content it replaces as the newest version, with its
// rows where the caller knows them (the content it expects reads whole
// with that many rows; -1 where it does not know).
void keep_replaced_version(file_replacement& save, const char* document_file, long long rows = -1);

// The content a save expects to replace, where it is known only once the
// save has read it (begin_replacement() was given something to expect).
void expect_content(file_replacement& save, const file_fingerprint& expected);

// A save whose caller never compares `written` with another content
// spares its hashing.
void leave_written_unhashed(file_replacement& save);

void replacement_write(file_replacement& save, const char* bytes, std::size_t length);
void replacement_write(file_replacement& save, const char* text);
// A save that copies part of its new content from the file it replaces (a
// document's rows past those in memory) holds the folder's lock while it
// reads it, so that no other save in the folder replaces the file while it
// is open here: Windows refuses to replace a file that is open. False, and
// the save fails, when the lock cannot be had; end_copy_from_target() lets
// it go. A caller that knows the length of the whole new content
// (`new_size`, -1: not known) lets a target that is rewritten in place
// anyway take the new content at once, behind its rollback copy, under
// the lock held to the end of the save: no temporary is written and copied
// again. The old content is then read from that copy.
bool begin_copy_from_target(file_replacement& save, long long new_size = -1);
void end_copy_from_target(file_replacement& save);
// Where the save reads the old content of `file_name` while it copies from
// it: that file, or the rollback copy of the target once the target is
// being rewritten; *offset tells where the content begins there.
const char* old_content_source(
    const file_replacement& save, const char* file_name, long long* offset);
// Flushes, syncs, checks and replaces. Returns true when the target now
// holds the new content; false when it still holds the old one (or none),
// with the reason in save.outcome. An existing target the user could not
// open for writing is not replaced (file_no_permission).
bool finish_replacement(file_replacement& save);

// Gives the save up: the temporary goes, the target stays as it is, and
// finish_replacement() returns false. save.outcome keeps any failure met
// before (file_fine when there was none).
void abandon_replacement(file_replacement& save);

// Creates a file that does not exist yet with the given content; never
// touches an existing file. On a failed write the new file is removed.
bool create_new_file(
    const char* file_name, const char* bytes, std::size_t length, file_outcome* why = nullptr);
