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
#pragma once

#include "file_outcome.h"

struct file_status;  // the file seam's

constexpr char history_folder[] = ".tasknote-history";
constexpr int kept_versions = 20;

struct document_version {
    long long number;    // from 1, one more for each version kept
    long long modified;  // when its content was written, seconds since 1970 (UTC)
    char file_name[file_system_name_size];
};

// A document's versions, oldest first: the newest kept_versions found
// (more are found only where a removal failed).
struct version_list {
    int count;
    document_version versions[kept_versions];
};

// The folder of the versions of `document_file`, a document's file name in
// the working directory (no folder part). False when the name does not fit.
bool versions_folder(const char* document_file, char* out, std::size_t out_size);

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
};

// Keeps the content as the newest version of `document_file`: a hard link
// where the source allows it and the file system has links, otherwise a
// copy with the replaced file's modification time. The version's name goes
// into `kept`; nothing of it stays on failure. The caller holds the
// folder's lock.
file_outcome keep_version(
    const char* document_file, const version_source& source, char (&kept)[file_system_name_size]);

// Removes the versions of `document_file` past the newest kept_versions.
void drop_old_versions(const char* document_file);

// True when the newest version of `document_file` is the file `name` leads
// to itself: a save ended between keeping that version as a second name of
// the document and replacing the document. Its name goes into `version`.
bool newest_version_is(
    const char* document_file, const char* name, char (&version)[file_system_name_size]);

// Gives `version` a file of its own with the same content, so that a
// rewrite of the file it shared changes it no more.
file_outcome part_version(const char* version, const file_status& replaced);
