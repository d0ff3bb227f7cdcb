// What the file layer needs from the platform it runs on, as one table of
// calls (as SQLite's VFS is): names in the file system's charset and the
// system's texts, what a file is (identity, owner, mode, links), reading a
// file, and the steps of a save that never tears a file: a temporary created
// exclusively and locked while it is written, synced, then put in place of
// the old file in one step.
//
// The file layer makes every call through platform_calls(), which is the
// build's own platform (posix/ or windows/; the build links exactly one)
// unless a test has put another table in place: one that wraps it to fail
// at a chosen step, or one that keeps its files in memory. Only the file
// layer and the platforms see this header.
//
// Names passed here are file names as system_name() made them (or names the
// platform itself returned), relative to the working directory or absolute.
// Every call that can fail returns a file_outcome with the platform's own
// code; nothing is printed and nothing ends the program.
#pragma once

#include <cstddef>

#include "file_outcome.h"

// Names that begin with this are the program's own and no document may take
// one (document_names.cpp refuses them), so clearing leftovers never meets a
// document:
constexpr char reserved_name_prefix[] = ".tasknote-";
// the temporary a save writes its new content into, cleared once no live
// save holds it;
constexpr char save_temporary_prefix[] = ".tasknote-saving-";
// the rollback copy of a file's old content, kept while the file is
// rewritten in place (rollback_copy.h);
constexpr char kept_copy_prefix[] = ".tasknote-copy-";
// the file whose lock every save in the folder holds (notebook_lock.h).
constexpr char notebook_lock_name[] = ".tasknote-lock";

// Whether a name in a folder has the form create_temporary() gives it:
// `prefix` in its exact letter case, the decimal number of the process that
// made it, then one or more parts of lowercase hex digits, each after a '-'.
// Only such names are the program's temporaries and copies, also where the
// file system compares names without regard to case.
inline bool has_temporary_form(const char* name_in_folder, const char* prefix)
{
    for (; *prefix != '\0'; prefix++, name_in_folder++)
        if (*name_in_folder != *prefix)
            return false;
    const char* at = name_in_folder;
    while (*at >= '0' && *at <= '9')
        at++;
    if (at == name_in_folder || *at != '-')
        return false;
    while (*at == '-') {
        const char* part = ++at;
        while ((*at >= '0' && *at <= '9') || (*at >= 'a' && *at <= 'f'))
            at++;
        if (at == part)
            return false;
    }
    return *at == '\0';
}

// What a save has to know of the file it replaces.
struct file_status {
    unsigned long links;  // hard links to the file
    unsigned long owner;  // uid (POSIX; 0 on Windows)
    unsigned long group;  // gid (POSIX; 0 on Windows)
    unsigned mode;        // permission bits 07777 (Windows: 0444 or 0666)
    long long modified;   // last written, in seconds since 1970 (UTC)
};

struct file_platform {
    // --- names and texts -----------------------------------------------------
    // Converts a GBK name to the file system's charset (POSIX: the locale's
    // charset, where a pure ASCII name is taken as it is; Windows: UTF-8 of
    // the UTF-16 name). False when a character cannot be held or it does not
    // fit. Checks nothing else: the rules of what a document name may be are
    // the file layer's (document_names.cpp).
    bool (*system_name)(const char* gbk_name, char* out, std::size_t out_size);

    // True when the system keeps the name for itself or cannot give a file
    // this name in a folder (Windows: devices such as CON or COM1 with any
    // extension, < > : " \ | ? *, a trailing dot or space). system_name()
    // refuses such a name too; this tells why.
    bool (*name_kept_by_system)(const char* gbk_name);

    // The system's own text for one of its codes, in GBK ('?' for what GBK
    // lacks).
    void (*error_text)(int system_code, char* gbk_out, std::size_t out_size);

    // --- what a file is ----------------------------------------------------------
    // True when anything has this name: a file, a directory, a link (even a
    // broken one).
    bool (*name_taken)(const char* name);

    // The status of the file the name leads to, through symbolic links.
    // file_not_regular for anything but a regular file.
    file_outcome (*status_of)(const char* name, file_status* status);

    // The name a save must replace so that the file `name` leads to is
    // written: `name` itself, or, through symbolic links, the path of their
    // final target (the links stay links). file_missing when the name or the
    // target does not exist (a broken link).
    file_outcome (*final_name)(const char* name, char* out, std::size_t out_size);

    // Could the user open this existing file for writing? Tried for real,
    // without changing it. file_fine, file_no_permission, ...
    file_outcome (*check_writable)(const char* name);

    // --- reading -------------------------------------------------------------------
    // Opens a regular file for reading, through links, without waiting (a
    // pipe or a device gives file_not_regular and nothing is left open).
    file_outcome (*open_for_reading)(const char* name, platform_file* file);
    // Reads up to `size` bytes into `buffer`; *got is 0 at the end.
    file_outcome (*read_some)(platform_file file, void* buffer, std::size_t size, std::size_t* got);
    // Closes any open file, which also releases its lock; failures are
    // ignored. No-op for no_platform_file.
    void (*close)(platform_file file);

    // What the open file is now (see file_stamp): the same again later,
    // with `proves`, means that nothing changed it in between. It also tells
    // the file's owner.
    file_outcome (*stamp_of)(platform_file file, file_stamp* stamp);

    // --- writing -------------------------------------------------------------------
    // Creates a file that must not exist yet (exclusive create), for writing,
    // with the permissions a new file gets (0666 less the umask on POSIX).
    file_outcome (*create_new)(const char* name, platform_file* file);

    // Creates a new temporary in the directory of `beside` (a file name or
    // path) under a fresh name beginning with `prefix`, exclusively, readable
    // and writable by its owner only. The name (with the directory part of
    // `beside`) goes into out.
    file_outcome (*create_temporary)(const char* beside, const char* prefix, char* out,
        std::size_t out_size, platform_file* file);

    // Takes an advisory write lock on an open file that lasts until close();
    // with `wait`, waits for another holder to let go. The lock keeps nobody
    // from reading the file, and must work between processes that share only
    // the file system (other PID namespaces, NFS): clear_leftovers() looks
    // at it.
    // Without `wait`, file_busy while another holds it. file_no_locks where
    // the file system has none (ENOLCK on some network file systems).
    file_outcome (*lock)(platform_file file, bool wait);

    // Opens the folder's lock file, notebook_lock_name in the directory of
    // `beside`, for writing, creating it (with the permissions a new file
    // gets) where it is missing. It is never removed.
    file_outcome (*open_lock_file)(const char* beside, platform_file* file);

    // Waits that many milliseconds (between tries of a lock another holds).
    void (*pause)(int milliseconds);

    // True when the name still leads to the open file: nobody removed or
    // replaced it since it was opened.
    bool (*still_named)(const char* name, platform_file file);

    // Opens an existing regular file for writing from its first byte, without
    // truncating it (the in-place rewrite of a file a rename cannot replace).
    // A symbolic link at the name is not followed: file_not_regular (the
    // rewrite is given the final name; a rollback copy and the file it
    // names must be the folder's own files).
    file_outcome (*open_for_rewriting)(const char* name, platform_file* file);

    // Writes all of the bytes at the file's current position, or fails.
    file_outcome (*write_all)(platform_file file, const void* bytes, std::size_t length);
    // Cuts or extends the file to `size` bytes; the position stays.
    file_outcome (*set_size)(platform_file file, long long size);
    // Makes what was written on the disk.
    file_outcome (*sync)(platform_file file);
    // Asks the system to start writing `length` bytes of the file from
    // `offset` to the disk, and returns at once: only a hint, so that a
    // later sync() has less left to wait for. Nothing is sure to last
    // before that sync, and a failure shows there.
    void (*start_writeback)(platform_file file, long long offset, long long length);

    // A temporary is created readable by its owner only. This gives it the
    // owner, group and mode of `old`, so that it can replace that file
    // unchanged, or, with a null `old`, the permissions a newly created file
    // gets (0666 less the umask). False when one of them cannot be given
    // (POSIX: another owner, and the user may not chown); the save then
    // rewrites the old file in place instead. Windows keeps them in replace().
    bool (*take_attributes)(platform_file temporary, const file_status* old);

    // Puts the temporary in the place of `target` in one step: afterwards
    // `target` names the new content, or, on failure, still the old one. The
    // temporary may still be open (and locked) by the caller. Windows
    // writes the change through; POSIX needs sync_directory() for it to last.
    file_outcome (*replace)(const char* temporary, const char* target);

    // Makes the names in the directory of `beside` last: a file created,
    // renamed or removed there is so on the disk (POSIX: fsync of the
    // directory; Windows writes names through and has nothing to do).
    file_outcome (*sync_directory)(const char* beside);

    // Calls visit(name, context) for every entry of the directory of `beside`
    // whose name begins with `prefix`, with the directory part of `beside`.
    void (*each_name)(const char* beside, const char* prefix,
        void (*visit)(const char* name, void* context), void* context);

    // A file system name as GBK text for the user ('?' for what GBK lacks).
    void (*display_name)(const char* name, char* gbk_out, std::size_t out_size);

    // Removes a file; failures are ignored.
    void (*remove)(const char* name);

    // Removes the temporaries (names beginning with save_temporary_prefix) in
    // the directory of `beside` that no live save holds: those whose lock can
    // be taken. A temporary locked by anyone, anywhere, stays.
    void (*clear_leftovers)(const char* beside);

    // --- the history of documents ----------------------------------------------
    // Makes the folder `name` with the permissions a new folder gets, or
    // finds it made: file_fine when `name` is a folder itself, not a
    // symbolic link (so that what the program writes and removes in it stays
    // there), file_taken when anything else has the name.
    file_outcome (*make_folder)(const char* name);

    // Gives an existing file a second name (a hard link; POSIX link(),
    // Windows CreateHardLinkW): both lead to the same content until one of
    // them is replaced. Fails where the file system has no links or the
    // names lie on two of them.
    file_outcome (*link_file)(const char* existing, const char* new_name);

    // Sets the modification time of an open file (seconds since 1970, UTC).
    file_outcome (*set_modified)(platform_file file, long long seconds);

    // Exchanges the names of the temporary and the existing `target` in one
    // step: afterwards `target` names the new content and `temporary` the
    // file that was replaced, so that a save can tell whether that was the
    // file it checked. A failure (the system or the file system cannot, or
    // `target` is missing) changes nothing; the save then uses replace().
    // POSIX: Linux's renameat2(RENAME_EXCHANGE); Windows has none.
    file_outcome (*exchange)(const char* temporary, const char* target);

    // --- who runs the program ----------------------------------------------------
    // The user files are checked against (file_stamp::owner): POSIX's
    // effective uid, 0 for root; on Windows 0, where files have no owner
    // the program looks at.
    unsigned long (*running_user)();
};

// The platform the build links: POSIX or Windows.
extern const file_platform system_file_platform;

// The calls the file layer makes now.
const file_platform& platform_calls();

// Puts another table in the place of the system's, for tests; null gives the
// system's back.
void use_file_platform(const file_platform* platform);
