// The versions of a document for the command line: what each holds, and a
// version put back as the document. A restore is a save of the document
// like Ctrl+S: under the folder's lock, refused when the document changed
// since the restore read it, and the content it replaces becomes a version
// in its turn.
#pragma once

#include "file_outcome.h"
#include "save_failure.h"

// One version as the program would read it.
struct version_reading {
    long long number;
    long long modified;   // seconds since 1970 (UTC)
    long long rows;       // rows read, also those past the tables' 99 slots
    const char* problem;  // GBK: why it does not read whole, or null
    long long line;       // where reading stopped (0 when it did not open)
    const char* file_name;
    bool unsaved;  // edits the editor was left with, not a save's old content
};

using version_sink = void (*)(const version_reading& version);

// Hands every version of the document file `document_file` (a name in the
// working directory) to each_version, oldest first; returns how many.
int read_versions(const char* document_file, version_sink each_version);

enum restore_result {
    restore_done,
    restore_no_versions,      // none kept
    restore_no_such_version,  // not among them
    restore_version_held,     // the version does not read whole
    restore_document_held,    // the document does not read whole
    restore_failed,           // the save did not go through: `reason`
};

struct restore_report {
    restore_result result;
    long long number;                       // the version put back (or asked for)
    const char* problem;                    // a held file's reason (GBK)
    long long line;                         // and its line
    char held_file[file_system_name_size];  // the held version's file name
    char reason[reason_size];               // why the save failed (GBK)
    file_outcome version_outcome;           // after a restore: why the replaced content
                                            // was not kept as a version (file_fine when it was)
    long long outside_change;               // after a restore: the version that keeps what
                                            // another program wrote meanwhile (0: none)
};

// Puts version `number` (0: the newest a save kept, not an unsaved one)
// of `document_file` back as the document.
void restore_version(const char* document_file, long long number, restore_report& report);
