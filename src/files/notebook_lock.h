// One lock per folder of documents. Every save and every write of the list
// holds the lock of the folder its file lies in from the check that the file
// still holds what was read to the end of the replacement, so that of two
// instances saving at once the second checks only once the first is done,
// and finds the file changed. It is an advisory lock on the lock file
// notebook_lock_name (fcntl on POSIX, LockFileEx on Windows); programs that
// take no lock, such as editors, are not kept out by it.
#pragma once

#include <cstddef>

#include "file_outcome.h"

struct notebook_lock {
    platform_file file;  // no_platform_file when nothing is held
};

// How long a save waits for another instance's save before it gives up.
constexpr int notebook_lock_wait_ms = 10000;

// Takes the lock of the folder `beside` (a file name or path) lies in,
// waiting for another holder up to notebook_lock_wait_ms. file_fine when it
// is held, and also where the folder's file system has no locks: the save
// then goes without one, and a notice says so once. file_busy when another
// holds it all that time; other failures when the lock file cannot be made.
file_outcome take_notebook_lock(notebook_lock& lock, const char* beside);

// Whether the lock held is still the folder's: the name of the lock file
// leads to the file locked. Deleted or replaced meanwhile, another instance
// may have locked the new file: the lock is then taken again, on the file
// the name leads to now, waiting as take_notebook_lock() does. A save calls
// it right before its check and replace.
file_outcome keep_notebook_lock(notebook_lock& lock, const char* beside);

// Lets go of it (nothing happens when it was not held).
void release_notebook_lock(notebook_lock& lock);

// A temporary beside `beside` (a save's new content, a rollback copy),
// created exclusively and locked, so that a clearing of leftovers leaves it
// alone. Where the file system has no locks it stays unlocked (and such a
// clearing never takes it).
file_outcome create_locked_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file);
