// What the file layer needs from the platform it runs on: names in the file
// system's charset, reading a file, what a file is (identity, owner, mode,
// links), and the steps of a save that never tears a file: a temporary
// created exclusively and locked while it is written, synced, then put in
// place of the old file in one step. The POSIX implementation is
// posix/file_platform_posix.cpp; the build links exactly one.
//
// Names passed here are file names as file_system_name() made them (or
// names the platform itself returned), relative to the working directory or
// absolute. Every call that can fail returns a file_outcome; nothing is
// printed and nothing ends the program.
#pragma once

#include <cstddef>

// Room for a file name or path in the file system's charset.
constexpr std::size_t file_system_name_size = 1024;

// Names that begin with this are the program's own and no document may take
// one (document_names.cpp refuses them), so clearing leftovers never meets a
// document:
constexpr char reserved_name_prefix[] = ".tasknote-";
// the temporary a save writes its new content into, cleared once no live
// save holds it;
constexpr char save_temporary_prefix[] = ".tasknote-saving-";
// the copy of the old content kept while a file is rewritten in place; never
// cleared by the program (after a killed rewrite it is what the user keeps).
constexpr char kept_copy_prefix[] = ".tasknote-copy-";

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
};

struct file_outcome {
    file_problem problem;
    int system_code;  // errno, or GetLastError(); 0 when fine
};

// An open file: a descriptor on POSIX, a HANDLE on Windows.
struct platform_file {
    long long handle;  // -1: none
};
constexpr platform_file no_platform_file = {-1};

// What a save has to know of the file it replaces.
struct file_status {
    unsigned long links;  // hard links to the file
    unsigned long owner;  // uid (POSIX; 0 on Windows)
    unsigned long group;  // gid (POSIX; 0 on Windows)
    unsigned mode;        // permission bits 07777 (Windows: 0444 or 0666)
};

// --- names ----------------------------------------------------------------
// Converts a GBK name to the file system's charset (POSIX: the locale's
// charset, where a pure ASCII name is taken as it is; Windows: UTF-8 of the
// UTF-16 name). False when a character cannot be held or it does not fit.
// Checks nothing else: the rules of what a document name may be are the
// file layer's (document_names.cpp).
bool file_system_name(const char* gbk_name, char* out, std::size_t out_size);

// True when the system keeps the name for itself or cannot give a file this
// name in a folder (Windows: devices such as CON or COM1 with any extension,
// < > : " \ | ? *, a trailing dot or space). file_system_name() refuses such
// a name too; this tells why.
bool file_name_kept_by_system(const char* gbk_name);

// GBK text for standard error, in the charset it is read in (POSIX: the
// locale's; Windows: the console's code page). False when it cannot be
// shown there.
bool file_message_text(const char* gbk_text, char* out, std::size_t out_size);

// The system's own text for system_code, in GBK ('?' for what GBK lacks).
void file_error_text(int system_code, char* gbk_out, std::size_t out_size);

// --- what a file is ---------------------------------------------------------
// True when anything has this name: a file, a directory, a link (even a
// broken one).
bool file_name_taken(const char* name);

// The status of the file the name leads to, through symbolic links.
// file_not_regular for anything but a regular file.
file_outcome file_status_of(const char* name, file_status* status);

// The name a save must replace so that the file `name` leads to is written:
// `name` itself, or, through symbolic links, the path of their final target
// (the links stay links). file_missing when the name or the target does not
// exist (a broken link).
file_outcome file_final_name(const char* name, char* out, std::size_t out_size);

// Could the user open this existing file for writing? Tried for real,
// without changing it. file_fine, file_no_permission, ...
file_outcome file_check_writable(const char* name);

// --- reading ----------------------------------------------------------------
// Opens a regular file for reading, through links, without waiting (a pipe
// or a device gives file_not_regular and nothing is left open).
file_outcome file_open_for_reading(const char* name, platform_file* file);
// Reads up to `size` bytes: the count, 0 at the end, -1 on an error.
long file_read_some(platform_file file, void* buffer, std::size_t size);
// Closes any open file; failures are ignored. No-op for no_platform_file.
void file_close(platform_file file);

// --- writing ----------------------------------------------------------------
// Creates a file that must not exist yet (exclusive create), for writing,
// with the permissions a new file gets (0666 less the umask on POSIX).
file_outcome file_create_new(const char* name, platform_file* file);

// Creates a new temporary in the directory of `beside` (a file name or path)
// under a fresh name beginning with `prefix`, exclusively, and takes
// an advisory write lock on it that lasts until file_close(). The lock is
// what file_clear_leftovers() looks at, so it must work between processes
// that share only the file system (other PID namespaces, NFS). The name
// (with the directory part of `beside`) goes into out.
file_outcome file_create_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file);

// Opens an existing regular file for writing from its first byte, without
// truncating it (the in-place rewrite of a file a rename cannot replace).
file_outcome file_open_for_rewriting(const char* name, platform_file* file);

// Writes all of the bytes at the file's current position, or fails.
file_outcome file_write_all(platform_file file, const void* bytes, std::size_t length);
// Cuts or extends the file to `size` bytes.
file_outcome file_set_size(platform_file file, long long size);
// Makes what was written last on the disk.
file_outcome file_sync(platform_file file);

// A temporary is created readable by its owner only. This gives it the
// owner, group and mode of `old`, so that it can replace that file
// unchanged, or, with a null `old`, the permissions a newly created file
// gets (0666 less the umask). False when one of them cannot be given
// (POSIX: another owner, and the user may not chown); the save then rewrites
// the old file in place instead. Windows keeps them in file_replace().
bool file_take_attributes(platform_file temporary, const file_status* old);

// Puts the temporary in the place of `target` in one step: afterwards
// `target` names the new content, or, on failure, still the old one. The
// temporary may still be open (and locked) by the caller. Makes the change
// last (POSIX: fsync of the directory).
file_outcome file_replace(const char* temporary, const char* target);

// Removes a file; failures are ignored.
void file_remove(const char* name);

// Removes the temporaries (names beginning with save_temporary_prefix) in the
// directory of `beside` that no live save holds: those whose lock can be
// taken. A temporary locked by anyone, anywhere, stays.
void file_clear_leftovers(const char* beside);
