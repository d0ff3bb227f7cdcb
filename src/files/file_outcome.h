// What the file layer's calls hand out and tell: an open file, why a call
// failed, and the system's texts for the user. The codes are the platform's
// own (POSIX's error numbers, GetLastError() on Windows); only the platform
// knows what they mean, so only it turns them into text.
#pragma once

#include <cstddef>

// Room for a file name or path in the file system's charset.
constexpr std::size_t file_system_name_size = 1024;

// Why a file operation failed, in the terms the program tells the user.
enum file_problem {
    file_fine,
    file_missing,        // no such file (or directory on the way)
    file_no_permission,  // refused: access rights, a read-only file system
    file_disk_full,      // no space, quota exhausted
    file_taken,          // an exclusive create met an existing name
    file_not_regular,    // a directory, a pipe, a device
    file_failed,         // anything else: see system_code
    file_changed,        // the file layer's own: the file no longer holds what was read
    file_busy,           // a lock another process holds
    file_no_locks,       // the file system has no locks (some network file systems)
    file_read_only,      // the file layer's own: nobody has the right to write the file
    file_unverified,     // the file could not be read to check it still holds what was read
    file_in_use,         // another program has the file open in a way that keeps it (Windows)
    file_lock_unusable,  // the file layer's own: the folder's lock file cannot be used
                         // (a folder or a link has its name; system_code says more)
};

struct file_outcome {
    file_problem problem;
    int system_code;  // the platform's code; 0 when fine or when the problem says it all
};

// An open file: a descriptor on POSIX, a HANDLE on Windows.
struct platform_file {
    long long handle;  // -1: none
};
constexpr platform_file no_platform_file = {-1};

// A file as the platform tells it apart without reading it: which file it
// is, its size and the time of its last change. `proves`: the platform
// vouches that as long as it finds the same stamp again, the content has
// not changed since this one was taken (POSIX: a change time no program can
// set back, on a file system that keeps it exactly). Where it cannot vouch,
// only the content tells.
struct file_stamp {
    bool proves;
    unsigned long long volume;  // device, volume serial number
    unsigned long long index;   // inode, file index
    unsigned long owner;        // uid (POSIX; 0 on Windows)
    long long size;
    long long change_seconds;
    long change_nanoseconds;
    // When its content was last written (POSIX: the modification time, which
    // a link or a rename leaves as it is; Windows: the same as the change).
    long long modified_seconds;
    long modified_nanoseconds;
};

// True when both are stamps of one file (whatever its content).
bool same_file(const file_stamp& one, const file_stamp& other);

// The stamp of the file `name` leads to now (opened, stamped and closed).
file_outcome stamp_of_name(const char* name, file_stamp* stamp);

// True when `recorded` proves and `now` is the same file, untouched.
bool same_untouched_file(const file_stamp& recorded, const file_stamp& now);

// The system's own text for why the outcome failed, in GBK ('?' for what
// GBK lacks); a few words of the program's own where the outcome has no
// system code.
void file_outcome_text(const file_outcome& outcome, char* gbk_out, std::size_t out_size);
