// What the file tests do to files that each platform does in its own way:
// a file's identity and links, its permission bits, a symbolic link, a
// file another program holds open, a save running in another process, a
// process killed in the middle of a save, a system that refuses a save. A
// situation a platform has no form for says so, and the test skips there.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "file_notices.h"

// Every notice the file layer noted since they were last taken, in order.
std::vector<file_notice> notices_taken();

// The file on its disk, the same for every name of it: the device and
// inode on POSIX, the volume and file index on Windows. Empty when there is
// no such file.
std::string file_identity(const std::string& name);

// How many hard links the file has (0: no such file).
unsigned long link_count(const std::string& name);

// The permission bits 07777 (Windows: 0444 for a read-only file, else 0666).
unsigned permission_bits(const std::string& name);

// Makes the file read-only for everyone (POSIX: mode 0444; Windows: the
// read-only attribute). False when it cannot be done.
bool make_read_only(const std::string& name);

// Makes a symbolic link `name` that leads to `target`; false where the
// system does not let the test make one.
bool make_symbolic_link(const std::string& target, const std::string& name);
bool is_symbolic_link(const std::string& name);

// A file another program holds open without sharing it (Windows): nobody
// else may read or write it meanwhile. POSIX has no such form.
class file_held_open {
public:
    explicit file_held_open(const std::string& name);
    ~file_held_open();
    file_held_open(const file_held_open&) = delete;
    file_held_open& operator=(const file_held_open&) = delete;
    bool held() const { return handle_ != nullptr; }

private:
    void* handle_;
};

// The temporary of a save running in another process, which holds it
// locked as a live save does (on POSIX under a process id that is not
// running here, as in another PID namespace). Released on destruction.
class running_save {
public:
    running_save();
    ~running_save();
    running_save(const running_save&) = delete;
    running_save& operator=(const running_save&) = delete;
    const std::string& temporary() const { return temporary_; }
    // The save ends without removing its temporary: a leftover now.
    void end();

private:
    std::string temporary_;
    long long holder_;  // POSIX: the child that holds the lock; Windows: the handle
    int release_ = -1;  // POSIX: closing this ends the child
};

// Ends this process at once, as a kill would: nothing is flushed, nothing
// is cleaned up.
[[noreturn]] void end_this_process_abruptly();

// For EXPECT_EXIT: the process was ended by end_this_process_abruptly().
bool ended_abruptly(int exit_status);

// Runs `action` while the system refuses to save `target`, a refusal that
// even root or an administrator meets: on POSIX the process may write no
// file beyond `bytes` (a write past it fails instead of raising SIGXFSZ);
// on Windows another program holds `target` open without sharing it. Fails
// without running `action` when the refusal cannot be set up.
::testing::AssertionResult while_saves_are_refused(
    long bytes, const std::string& target, const std::function<void()>& action);
