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

// Keeps the content of `content_file` (the file `document_file` leads to,
// about to be replaced) as the newest version: a hard link where `may_link`
// and the file system allows it, otherwise a copy with the old file's
// modification time. The name of the version goes into `kept`. Nothing of
// it stays on failure. The caller holds the folder's lock.
file_outcome keep_version(
    const char* document_file, const char* content_file, bool may_link, char (&kept)[file_system_name_size]);

// Removes the versions of `document_file` past the newest kept_versions.
void drop_old_versions(const char* document_file);
