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

}  // namespace

file_outcome take_notebook_lock(notebook_lock& lock, const char* beside)
{
    const file_platform& platform = platform_calls();
    lock.file = no_platform_file;
    file_outcome outcome = platform.open_lock_file(beside, &lock.file);
    if (outcome.problem == file_no_locks)
        return go_without_lock(lock, beside, outcome);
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
