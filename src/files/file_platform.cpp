/*
 * Routes platform calls through one swappable table.
 */
#include "file_platform.h"

namespace {

const file_platform* in_use = &system_file_platform;

}  // namespace

const file_platform& platform_calls()
{
    return *in_use;
}

void use_file_platform(const file_platform* platform)
{
    // Keeps only the pointer, so the table must outlive its use.
    in_use = platform != nullptr ? platform : &system_file_platform;
}
