/*
 * Words the reason for a file whose rewrite was left unfinished.
 */
#include <cstdio>

#include "held_line.h"
#include "program_texts.h"
#include "rollback_copy.h"

const char* unfinished_save(const char* file_name)
{
    // Static, so the returned pointer outlives the call; the next reason overwrites it.
    static char reason[file_system_name_size + 128];
    char copy_name[file_system_name_size];
    if (!unfinished_rewrite_of(file_name, copy_name, sizeof copy_name))
        return nullptr;
    std::snprintf(reason, sizeof reason, TEXT_UNFINISHED_SAVE, copy_name);
    return reason;
}
