// What the file layer has to tell the user once, apart from the outcome of
// the call that met it: a document put back from its rollback copy, a copy
// that could not be put back, a folder whose file system has no locks. The
// file layer notes them as they happen; storage shows them when the screen
// is free for a box.
#pragma once

#include "file_outcome.h"

enum file_notice_kind {
    notice_rolled_back,      // the file holds its old content again
    notice_not_rolled_back,  // the copy stays; `why` says what failed
    notice_no_locks,         // saves in the folder go without the lock; `why`
    notice_copy_left_alone,  // a file named like a rollback copy is not used;
                             // the name is the copy's, `gbk_reason` says why
};

struct file_notice {
    file_notice_kind kind;
    char gbk_name[file_system_name_size];  // the file's (or folder's lock file's) name
    file_outcome why;
    const char* gbk_reason;  // the file layer's own words, or null
};

// Notes one (a few at most are kept: the rest are dropped).
void note_file_notice(file_notice_kind kind, const char* name, const file_outcome& why,
    const char* gbk_reason = nullptr);

// The oldest notice not yet taken; false when there is none.
bool take_file_notice(file_notice* notice);
