/*
 * Words an outcome for the user and tells files apart by their stamps. The platform words an
 * outcome that has a system code, a fixed table the others. Stamps are taken through a briefly
 * opened file and compared field by field, without reading content.
 */
#include "file_outcome.h"

#include <cstdio>

#include "file_platform.h"
#include "program_texts.h"

namespace {

// For outcomes the file layer itself gives, which carry no system code.
const char* own_text(file_problem problem)
{
    switch (problem) {
    case file_missing:
        return TEXT_FILE_MISSING;
    case file_no_permission:
        return TEXT_NO_PERMISSION;
    case file_disk_full:
        return TEXT_DISK_FULL;
    case file_taken:
        return TEXT_NAME_TAKEN;
    case file_not_regular:
        return TEXT_NOT_REGULAR;
    case file_changed:
        return TEXT_CHANGED_ELSEWHERE;
    case file_busy:
        return TEXT_FOLDER_BUSY;
    case file_no_locks:
        return TEXT_NO_LOCKS;
    case file_read_only:
        return TEXT_READ_ONLY_FOR_ALL;
    case file_unverified:
        return TEXT_UNVERIFIED;
    case file_in_use:
        return TEXT_IN_USE;
    case file_lock_unusable:
        return TEXT_LOCK_FILE_UNUSABLE;
    // file_failed lands here too, so a failure without a system code still gets words.
    default:
        return TEXT_FILE_OPERATION_FAILED;
    }
}

}  // namespace

void file_outcome_text(const file_outcome& outcome, char* gbk_out, std::size_t out_size)
{
    if (outcome.system_code != 0)
        platform_calls().error_text(outcome.system_code, gbk_out, out_size);
    else if (out_size > 0)
        std::snprintf(gbk_out, out_size, "%s", own_text(outcome.problem));
}

bool same_untouched_file(const file_stamp& recorded, const file_stamp& now)
{
    // `proves` is asked of the recorded stamp alone, so the arguments cannot be swapped. Changes
    // at 5 s 100 ns and 5 s 200 ns count as different.
    return recorded.proves && recorded.volume == now.volume && recorded.index == now.index
        && recorded.size == now.size && recorded.change_seconds == now.change_seconds
        && recorded.change_nanoseconds == now.change_nanoseconds;
}

bool same_file(const file_stamp& one, const file_stamp& other)
{
    // The index needs the volume beside it: two volumes can use the same inode number.
    return one.volume == other.volume && one.index == other.index;
}

file_outcome stamp_of_name(const char* name, file_stamp* stamp)
{
    const file_platform& platform = platform_calls();
    platform_file file;
    file_outcome outcome = platform.open_for_reading(name, &file);
    // After a failed open `*stamp` stays as the caller left it.
    if (outcome.problem == file_fine)
        outcome = platform.stamp_of(file, stamp);
    platform.close(file);
    return outcome;
}
