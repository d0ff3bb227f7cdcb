// A test platform behind the file seam: another platform (the system's,
// unless a test gives one) that fails, or lets a test act, at the step the
// test chooses: a write, a full disk, a sync, a create, a lock, the
// replace, a directory's sync, or a crash at a write after which nothing
// more reaches the disk. What it does not fail it hands on unchanged.
#pragma once

#include "file_platform.h"

struct file_faults {
    // A disk with room for this many more bytes (< 0: no limit). A write
    // that would grow a file beyond the room writes what fits and then fails
    // as a full disk; writing over bytes a file already has takes no room.
    long full_after_bytes = -1;
    // The same for the files created in one folder alone (their names begin
    // with it), counted over the whole arming: the folder of the versions
    // on a disk that fills up while a save keeps one.
    const char* full_folder = nullptr;
    long full_folder_room = 0;
    // The write with this number fails without writing (1: the first; 0: none).
    long fail_write = 0;
    // The read with this number fails, as a failing disk would (1: the first).
    long fail_read = 0;
    bool fail_create = false;   // creating a temporary or a new file is refused
    bool fail_lock = false;     // taking a lock fails
    bool fail_sync = false;     // every sync fails
    bool fail_replace = false;  // putting the temporary in place fails; the target stays
    bool fail_link = false;     // a second name for a file fails, as without hard links
    // The file system has no locks (ENOLCK): every lock fails so.
    bool no_locks = false;
    // Syncing a directory fails (after a rename, or a copy's creation or
    // removal).
    bool fail_directory_sync = false;
    // The process dies at the write with this number (0: never): that write
    // and every later call that would change a file do nothing and fail, as
    // if the program had been killed there; files stay as they are, open
    // ones are closed (their locks go) only when the program closes them.
    long crash_at_write = 0;
    // Runs, instead of the pause, each time the file layer pauses between
    // tries of a lock another holds (a test may let go of it there, or
    // change the file).
    void (*on_pause)() = nullptr;
    // Runs before each lock is taken (a test may take the file away there,
    // as another instance's clearing of leftovers may).
    void (*before_lock)() = nullptr;
    // Runs before each write with its number, before fail_write is applied (a
    // test may end the process there: a crash in the middle of a save).
    void (*before_write)(long number) = nullptr;
    // Runs just before the temporary is put in place of the target (a test
    // may look at both files, or end the process).
    void (*before_replace)(const char* temporary, const char* target) = nullptr;
    // Runs each time a temporary has just taken a target's place (a test may
    // write the file there, as another program may in that instant).
    void (*after_replace)(const char* target) = nullptr;
};

// One fault alone, for tables of cases: failing(&file_faults::fail_sync).
file_faults full_disk_after(long bytes);
file_faults failing_write(long number);
file_faults failing_read(long number);
file_faults failing(bool file_faults::*step);

// Whether the crash of crash_at_write has happened since the faults were
// armed.
bool file_platform_crashed();

// The code of the outcomes the faults give; the platform's text for it says
// that the fault was injected.
constexpr int injected_fault_code = -77;

// Puts the faulty platform in place over `under` (null: the system's
// platform). The room and the counts of writes and reads start again at each
// save: when a save's temporary or a new file is created.
void arm_file_faults(const file_faults& faults, const file_platform* under = nullptr);

// The platform from before arm_file_faults() is the file layer's again.
void disarm_file_faults();
