/*
 * Runs another program, capturing its standard output through a pipe that is read to its end
 * before the child is waited for, so that a full pipe cannot block the child for good, and finds
 * the running executable's path.
 */
#include "other_programs.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int run_program(const char* const* arguments, char* out, std::size_t out_size)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    pid_t child = 0;
    int spawned = posix_spawnp(
        &child, arguments[0], &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A write end still open here would keep the read below from ever seeing end of file.
    close(pipe_ends[1]);
    std::size_t used = 0;
    char scrap[4096];
    for (;;) {
        // One byte stays free for the NUL: with out_size 8, seven bytes are kept and the rest is
        // drained into scrap.
        bool room = used + 1 < out_size;
        ssize_t got = room ? read(pipe_ends[0], out + used, out_size - 1 - used)
                           : read(pipe_ends[0], scrap, sizeof scrap);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (room)
            used += static_cast<std::size_t>(got);
    }
    close(pipe_ends[0]);
    if (out_size > 0)
        out[used] = '\0';
    if (spawned != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // posix_spawnp runs a child that exits 127 where the program is missing.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool running_program_path(char* out, std::size_t size)
{
    ssize_t length = readlink("/proc/self/exe", out, size - 1);
    // readlink cuts silently and adds no NUL, so a result that fills all size - 1 bytes counts as
    // cut.
    if (length <= 0 || static_cast<std::size_t>(length) >= size - 1)
        return false;
    out[length] = '\0';
    return true;
}
