// The copies a sync tool leaves beside a file that two machines changed:
// it keeps one version under the file's name and writes the other beside
// it under a marked name, the mark before the name's last extension.
//
//     Syncthing            work.sync-conflict-20270102-101010-ABCDEFG
//                          list.sync-conflict-20270102-101010-ABCDEFG.txt
//     Dropbox              work (X's conflicted copy 2027-01-02)
//     Nextcloud, ownCloud  work (conflicted copy 2027-01-02 101010)
//
// The wording is matched loosely, in any letter case: any mark of the
// Syncthing form, any parenthesis saying "conflict".
#pragma once

#include <cstddef>

#include "file_outcome.h"

// True when `candidate` is a conflict copy of `file_name`, both names in
// the file system's charset, in the same folder.
bool conflict_copy_of(const char* file_name, const char* candidate);

// Calls each(copy, context) for every conflict copy of `file_name` (a name
// in the working directory), in no particular order.
void each_conflict_copy(
    const char* file_name, void (*each)(const char* copy, void* context), void* context);

// Makes the conflict copy `copy` of the document file `document_file` its
// newest version (document_history.h) and takes its name away, under the
// folder's lock: a hard link where there can be one, otherwise a copy.
// Nothing is removed unless the version is kept. `kept` gets its name.
file_outcome keep_copy_as_version(
    const char* document_file, const char* copy, char (&kept)[file_system_name_size]);

// A file name as GBK text for a message ('?' for what GBK lacks).
void file_name_for_message(const char* file_name, char* gbk_out, std::size_t out_size);
