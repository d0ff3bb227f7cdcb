// The versions of a document: the content each save replaced. Before a save
// puts new content in a document's place, the old content becomes the
// newest version, a file of the notebook's hidden folder .tasknote-history,
// in a folder of the document's own file name:
//
//     .tasknote-history/work/version-1, version-2, ...
//
// A version is the old file itself under a second name (a hard link) where
// the save renames its new file over the old one, and a copy where that
// cannot be (a file system without links, a file rewritten in place). The
// newest kept_versions of a document stay; the program removes only names
// of its own form in a folder it made, never anything else. The reserved
// prefix keeps the folder out of the document list, so a version is never
// a document.
//
// Edits the editor was left with unsaved (Esc, Ctrl+L, the end of the
// terminal or console) are kept beside them as unsaved versions, numbered
// in the same count so that one number names one version:
//
//     .tasknote-history/work/unsaved-7-untold, later unsaved-7
//
// "-untold" until the next open of the document has said that it is there.
// They never count among the kept_versions; the newest kept_unsaved of
// them stay.
#pragma once

#include "file_outcome.h"

struct file_status;  // the file seam's

constexpr char history_folder[] = ".tasknote-history";
constexpr int kept_versions = 20;
constexpr int kept_unsaved = 5;

struct document_version {
    long long number;    // from 1, one more for each version kept
    long long modified;  // when its content was written, seconds since 1970 (UTC)
    bool unsaved;        // edits left unsaved, not a save's old content
    bool untold;         // unsaved, and no open of the document has said so yet
    char file_name[file_system_name_size];
};

// A document's versions of both kinds, oldest first: the newest
// kept_versions saved ones and kept_unsaved unsaved ones found (more are
// found only where a removal failed).
struct version_list {
    int count;
    document_version versions[kept_versions + kept_unsaved];
};

// The folder of the versions of `document_file`, a document's file name in
// the working directory (no folder part). False when the name does not fit.
bool versions_folder(const char* document_file, char* out, std::size_t out_size);

// The same folder made where it is missing, its name made to last.
file_outcome make_versions_folder(const char* document_file, char (&folder)[file_system_name_size]);

// The versions of `document_file` there are.
void list_versions(const char* document_file, version_list& list);

// Where the content a save replaces is, to keep it as a version: the whole
// file a rename is about to replace, which may become the version by a
// hard link, or a part of a file (the rollback copy of a file rewritten in
// place) that is copied.
struct version_source {
    const char* file_name;
    long long offset;
    long long length;  // < 0: the whole file from `offset` on
    // The replaced file's: a copy gets its mode (and group, where it can)
    // and its modification time.
    const file_status* replaced;
    bool may_link;
    long long rows = -1;  // the rows of the content, which reads whole; -1: not known
};

// The number of the version whose file is `version_file` (0: none).
long long version_number(const char* version_file);

// Keeps the content as the newest version of `document_file`: a hard link
// where the source allows it and the file system has links, otherwise a
// copy with the replaced file's modification time. The version's name goes
// into `kept`; nothing of it stays on failure. The caller holds the
// folder's lock.
file_outcome keep_version(
    const char* document_file, const version_source& source, char (&kept)[file_system_name_size]);

// A version whose rows were known when it was kept has them in a record
// beside it (a line of versions.rows), with what its file was then: its identity,
// size and the time of its last write, none of which the version's file
// changes while nobody writes it. True, with the rows, when the record is
// there, the running user's (see below), and `version_file` is still that
// file; otherwise only a reading tells.
bool recorded_rows(const char* version_file, long long* rows);

// Writes the record of a version whose rows the caller knows: one that
// reads whole, written by the caller (an unsaved version) or kept.
void record_version_rows(const char* version_file, long long rows);

// The same for the document itself: the rows a save wrote, recorded in its
// versions folder (current.rows, where the folder is there) with `written`,
// the stamp of the file the save put in place, its change time among it.
// A record vouches for the file's content only where that stamp proves
// (file_stamp): while the file has the same stamp again, to the change
// time's nanosecond, nothing has written it since the save, which wrote it
// whole with `rows` rows. True, with the rows, where the record vouches so
// for the file whose stamp is `file` (taken of the file open now); a record
// of another user (as root: of another than the file's owner) never does.
// Whatever it says, a caller never takes more from it than the rows: the
// bytes are still read from the file.
void record_document_rows(const char* document_file, long long rows, const file_stamp& written);
bool recorded_document_rows(const char* document_file, const file_stamp& file, long long* rows);

// Removes the versions of `document_file` past the newest kept_versions,
// and the unsaved ones past the newest kept_unsaved. The first of them
// that is a file of one name becomes the spare of the versions folder
// where there is none: the next save of the document writes its new
// content over that file rather than into one made for it, so that a
// save makes no file and removes none once the history is full.
void drop_old_versions(const char* document_file);

// The spare file of the versions folder of `document_file` (there or not):
// a version that was dropped, whose content nothing needs. False when the
// name does not fit.
bool spare_file(const char* document_file, char (&out)[file_system_name_size]);

// True when the newest version of `document_file` is the file `name` leads
// to itself: a save ended between keeping that version as a second name of
// the document and replacing the document. Its name goes into `version`.
bool newest_version_is(
    const char* document_file, const char* name, char (&version)[file_system_name_size]);

// Gives `version` a file of its own with the same content, so that a
// rewrite of the file it shared changes it no more.
file_outcome part_version(const char* version, const file_status& replaced);

// The same when a document is opened: where its newest version is the
// document itself, that version is given a file of its own (under the
// folder's lock), so that nothing written into the document meanwhile, by
// another program either, changes it.
void part_version_from_document(const char* document_file);

// The name the next unsaved version of `document_file` takes, its folders
// made: "-untold", numbered after every version there is. The caller
// holds the document's folder's lock and writes the version there as a new
// file. False when the folders cannot be made.
bool next_unsaved_version(
    const char* document_file, char (&name)[file_system_name_size], long long* number);

// Marks an untold unsaved version told: it keeps its number and content.
void mark_version_told(const document_version& version);
