// Document names as file names: a name is GBK, as typed at the list screen
// and as list.txt holds it; on disk it is in the file system's charset.
#pragma once

#include "file_outcome.h"

// Converts a GBK document name to its file name and checks that the result
// names a plain file in the working directory. Returns false when refused;
// unusable_name_reason() says why.
bool document_file_name(const char* gbk_name, char out[file_system_name_size]);

// Why a GBK name cannot be a document's file name (GBK text, a few words),
// or null when it can: empty; "/" in it, or "." or ".."; "list.txt"; a
// control byte (below 0x20, or 0x7F); a name the program keeps for its own
// files (beginning with ".tasknote-": temporaries, rollback copies, the lock,
// the versions; this and "list.txt" in any letter case); longer than the 99
// bytes a name holds; a character the file system's charset cannot hold
// (under the C locale every non-ASCII name).
const char* unusable_name_reason(const char* gbk_name);

// Why a file name (in the file system's charset) cannot be a document's
// file of the working directory (GBK text, a few words), or null: the
// rules above that a converted name must keep.
const char* document_file_problem(const char* file_name);

// True when both names lead to one existing file: the same name in another
// letter case where the file system compares names without regard to case
// (Windows), a second name (a hard or symbolic link) anywhere.
bool same_existing_file(const char* file_name, const char* other);

// True when anything has this file name: a file, a directory, a link (even a
// broken one).
bool file_name_taken(const char* file_name);
