// The rewrite of a file in place as a rollback journal. Before the first
// byte of the file changes, a copy of its old content lies beside it,
// synced together with its directory entry: a header that names the file
// (its name in the folder), the content, and a trailer with the content's
// length and fingerprint. Removing the copy once the rewritten file is
// synced is the commit. A copy found later therefore means that its rewrite
// never committed: the file is put back from it in place (owner, mode and
// links untouched), and the user is told. A copy whose trailer does not
// match its content was cut short before the file was touched, and is
// never used; a file named like a copy but without the header is not the
// program's, and is left alone.
#pragma once

#include "file_outcome.h"
#include "file_reader.h"

struct rollback_copy {
    char name[file_system_name_size];
    platform_file file;        // open and locked until the copy is removed
    long long content_size;    // the old content's length
    file_fingerprint content;  // of the old content, as it was copied
    // Where the old content is: in the copy itself after its header, or,
    // where the copy is a journal, all of a file of its own.
    char content_file[file_system_name_size];
    long long content_offset;
    bool journal;
};

// Copies `length` bytes of `from` from `offset` on (all the rest with a
// negative length) to the open file `to` at its position; *copied tells
// how many, with the fingerprint of them.
file_outcome copy_part(const char* from, long long offset, long long length, platform_file to,
    file_fingerprint* copied);

// Writes, syncs and locks the copy of `target`'s content beside it, and
// syncs the directory. On failure nothing of it is left. `new_size` is the
// length the rewrite gives the file (-1: not known).
file_outcome write_rollback_copy(rollback_copy& copy, const char* target, long long new_size = -1);

// The same for a document of the working directory whose old content a
// save keeps as its newest version: the copy is a journal, and the old
// content a file of its own in the document's versions folder
// (document_history.h), with the document's mode, group and `modified`,
// so that it can become the version by a second name instead of being
// copied again. Before the first byte of the document changes, that file
// and its directory entry are synced, then the journal beside the
// document: its header as a copy's, the identity of the content's file,
// and the trailer with the content's length and fingerprint. Its name is
// the journal's own name in that folder, so that a content file no
// journal names (of a save killed before its journal was whole) is known
// as a leftover and cleared by the next such save of the document.
file_outcome write_rollback_journal(
    rollback_copy& copy, const char* document_file, long long new_size, long long modified);

// Writes `length` bytes of `source` from `offset` on (all the rest with a
// negative length) over `target` from its first byte, cuts `target` to
// them and syncs it: the rewrite in place, of the new content or the old.
file_outcome overwrite_from(
    const char* target, const char* source, long long offset, long long length);
// The same over a file open for rewriting.
file_outcome overwrite_open_file(
    platform_file file, const char* source, long long offset, long long length);

// Writes the old content back over `target` in place and syncs it.
file_outcome put_back_from_copy(const rollback_copy& copy, const char* target);

// The commit: removes the copy and syncs the directory, then a journal's
// content file (which a version may keep under a second name). The
// outcome is that of the sync (the copy may come back after a crash if it
// failed).
file_outcome remove_rollback_copy(rollback_copy& copy);

// Leaves the copy where it is (a failed put-back): the next open or save in
// the folder rolls the file back.
void keep_rollback_copy(rollback_copy& copy);

// Rolls back every file of the folder of `beside` whose copy no live
// rewrite holds, noting a file_notices notice for each. The caller holds
// the folder's notebook lock. A copy is used only when it is the user's
// (or, for root, its owner owns the file), has the exact name of a copy,
// names a regular file of the folder that is no symbolic link and is the
// file it was made of (copies of the first form do not say which file that
// was: the other checks decide), and is no larger than that file could be
// during its rewrite; a journal only where its content file is the user's
// file it was written into, holding the length and hash it tells. Any
// other is left alone and told once in a run.
void roll_back_unfinished_rewrites(const char* beside);

// The same for the folder `file_name` (or the file a link of that name
// leads to) lies in, under the folder's lock, and clears the temporaries
// killed saves left there; nothing when the lock cannot be had.
void roll_back_unfinished_rewrites_near(const char* file_name);

// True when a copy the user may use holds the old content of the file
// `file_name` leads to: a rewrite of it in place is under way or never
// committed, so the file may be torn. The copy's name in its folder goes
// into gbk_copy_name. Nothing is rolled back.
bool unfinished_rewrite_of(const char* file_name, char* gbk_copy_name, std::size_t size);
