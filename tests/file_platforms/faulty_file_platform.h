// A test platform behind the file seam: another platform (the system's,
// unless a test gives one) that fails, or lets a test act, at the step the
// test chooses: a write, a full disk, a sync, a create, a lock, the
// replace. What it does not fail it hands on unchanged.
#pragma once

#include "file_platform.h"

struct file_faults {
    // A disk with room for this many more bytes (< 0: no limit). A write
    // that would grow a file beyond the room writes what fits and then fails
    // as a full disk; writing over bytes a file already has takes no room.
    long full_after_bytes = -1;
    // The write with this number fails without writing (1: the first; 0: none).
    long fail_write = 0;
    // The read with this number fails, as a failing disk would (1: the first).
    long fail_read = 0;
    bool fail_create = false;   // creating a temporary or a new file is refused
    bool fail_lock = false;     // taking a lock fails
    bool fail_sync = false;     // every sync fails
    bool fail_replace = false;  // putting the temporary in place fails; the target stays
    // Runs before each write with its number, before fail_write is applied (a
    // test may end the process there: a crash in the middle of a save).
    void (*before_write)(long number) = nullptr;
    // Runs just before the temporary is put in place of the target (a test
    // may look at both files, or end the process).
    void (*before_replace)(const char* temporary, const char* target) = nullptr;
};

// One fault alone, for tables of cases: failing(&file_faults::fail_sync).
file_faults full_disk_after(long bytes);
file_faults failing_write(long number);
file_faults failing_read(long number);
file_faults failing(bool file_faults::*step);

// The code of the outcomes the faults give; the platform's text for it says
// that the fault was injected.
constexpr int injected_fault_code = -77;

// Puts the faulty platform in place over `under` (null: the system's
// platform). The room and the counts of writes and reads start again at each
// save: when a save's temporary or a new file is created.
void arm_file_faults(const file_faults& faults, const file_platform* under = nullptr);

// The platform from before arm_file_faults() is the file layer's again.
void disarm_file_faults();
