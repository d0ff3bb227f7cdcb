#include "notebook_lock.h"

#include "file_notices.h"
#include "file_platform.h"

namespace {

constexpr int pause_between_tries_ms = 10;

// Where locks are missing it is said once a run: every save there would
// say the same.
bool told_no_locks;

file_outcome go_without_lock(notebook_lock& lock, const char* beside, const file_outcome& why)
{
    platform_calls().close(lock.file);
    lock.file = no_platform_file;
    if (!told_no_locks)
        note_file_notice(notice_no_locks, beside, why);
    told_no_locks = true;
    return file_outcome{file_fine, 0};
}

// Whether the name of the folder's lock still leads to the locked file:
// one deleted (or replaced) meanwhile would let another instance lock a
// new file of that name. The name is opened again and the two compared.
bool lock_file_still_named(const notebook_lock& lock, const char* beside)
{
    const file_platform& platform = platform_calls();
    platform_file again;
    if (platform.open_lock_file(beside, &again).problem != file_fine)
        return false;
    file_stamp held;
    file_stamp named;
    bool same = platform.stamp_of(lock.file, &held).problem == file_fine
        && platform.stamp_of(again, &named).problem == file_fine && same_file(held, named);
    platform.close(again);
    return same;
}

file_outcome take_lock_file(notebook_lock& lock, const char* beside)
{
    const file_platform& platform = platform_calls();
    lock.file = no_platform_file;
    file_outcome outcome = platform.open_lock_file(beside, &lock.file);
    if (outcome.problem == file_no_locks)
        return go_without_lock(lock, beside, outcome);
    // A folder or a link of the lock's name is the lock's problem, not the
    // file's that is saved.
    if (outcome.problem == file_not_regular || outcome.problem == file_failed)
        return file_outcome{file_lock_unusable, outcome.system_code};
    if (outcome.problem != file_fine)
        return outcome;
    for (int waited = 0;; waited += pause_between_tries_ms) {
        outcome = platform.lock(lock.file, false);
        if (outcome.problem == file_fine)
            return outcome;
        if (outcome.problem == file_no_locks)
            return go_without_lock(lock, beside, outcome);
        if (outcome.problem != file_busy || waited >= notebook_lock_wait_ms)
            break;
        platform.pause(pause_between_tries_ms);
    }
    release_notebook_lock(lock);
    return outcome;
}

}  // namespace

file_outcome take_notebook_lock(notebook_lock& lock, const char* beside)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        file_outcome outcome = take_lock_file(lock, beside);
        if (outcome.problem != file_fine || lock.file.handle == no_platform_file.handle
            || lock_file_still_named(lock, beside))
            return outcome;
        release_notebook_lock(lock);  // taken again, on the file the name leads to now
    }
    return file_outcome{file_busy, 0};
}

void release_notebook_lock(notebook_lock& lock)
{
    platform_calls().close(lock.file);
    lock.file = no_platform_file;
}

file_outcome create_locked_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file)
{
    const file_platform& platform = platform_calls();
    for (int attempt = 0; attempt < 100; attempt++) {
        file_outcome outcome = platform.create_temporary(beside, prefix, out, out_size, file);
        if (outcome.problem != file_fine)
            return outcome;
        outcome = platform.lock(*file, true);
        if (outcome.problem == file_no_locks)
            return file_outcome{file_fine, 0};
        // A clearing of leftovers may have taken the unlocked file away
        // between the create and the lock: then it starts again.
        if (outcome.problem == file_fine && platform.still_named(out, *file))
            return outcome;
        platform.close(*file);
        *file = no_platform_file;
        if (outcome.problem != file_fine) {
            platform.remove(out);  // ours: the lock failed, no cleaner had it
            return outcome;
        }
    }
    return file_outcome{file_taken, 0};
}

file_outcome keep_notebook_lock(notebook_lock& lock, const char* beside)
{
    if (lock.file.handle == no_platform_file.handle || lock_file_still_named(lock, beside))
        return file_outcome{file_fine, 0};
    release_notebook_lock(lock);
    return take_notebook_lock(lock, beside);
}
