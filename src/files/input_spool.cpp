/*
 * Copies standard input block by block into a locked temporary until a read gives zero bytes. A
 * failed read or write ends the copy and drops the spool, and the caller gets that failure.
 */
#include "input_spool.h"

#include "file_platform.h"
#include "notebook_lock.h"
#include "standard_streams.h"

file_outcome spool_standard_input(input_spool& spool)
{
    const file_platform& platform = platform_calls();
    spool.file = no_platform_file;
    // A bare name, so the temporary lands in the working folder.
    file_outcome outcome = create_locked_temporary(
        "list.txt", save_temporary_prefix, spool.name, sizeof spool.name, &spool.file);
    if (outcome.problem != file_fine)
        return outcome;
    static char block[65536];
    for (std::size_t got; outcome.problem == file_fine;) {
        if (!stream_read_input(block, sizeof block, &got))
            outcome = file_outcome{file_failed, 0};
        else if (got == 0)
            break;
        else
            outcome = platform.write_all(spool.file, block, got);
    }
    if (outcome.problem != file_fine)
        drop_spool(spool);
    return outcome;
}

void drop_spool(input_spool& spool)
{
    // Makes a second call harmless, since the handle is reset below.
    if (spool.file.handle == no_platform_file.handle)
        return;
    platform_calls().close(spool.file);
    platform_calls().remove(spool.name);
    spool.file = no_platform_file;
}
