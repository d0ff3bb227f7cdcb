#include "web_opener.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console_platform.h"

extern char** environ;

namespace {

#ifdef __APPLE__
const char opener_program[] = "open";
#else
const char opener_program[] = "xdg-open";
#endif

// Only our own openers are waited for, so other children of the process
// (none today) keep their exit status for whoever waits for them.
constexpr int max_openers = 16;
pid_t openers[max_openers];

bool display_available()
{
#ifdef __APPLE__
    return true;
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

pid_t* free_opener_slot()
{
    web_opener_reap();
    for (pid_t& pid : openers) {
        if (pid == 0)
            return &pid;
    }
    return nullptr;
}

bool spawn_opener(const char* address, pid_t* pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    for (int fd = 0; fd <= 2; fd++)
        posix_spawn_file_actions_addopen(
            &actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);

    // A session of its own: the opener and the browser it starts can never
    // read from or write to our terminal, nor get its hangup.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes, flags);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    sigset_t handled_signals;  // back to their default actions in the child
    sigemptyset(&handled_signals);
    for (int signal_number :
        {SIGTERM, SIGHUP, SIGWINCH, SIGINT, SIGTSTP, SIGPIPE, SIGCHLD, SIGXFSZ})
        sigaddset(&handled_signals, signal_number);
    posix_spawnattr_setsigdefault(&attributes, &handled_signals);

    char* argv[] = {const_cast<char*>(opener_program), const_cast<char*>(address), nullptr};
    int error = posix_spawnp(pid, opener_program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

}  // namespace

void web_opener_reap()
{
    for (pid_t& pid : openers) {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != 0)
            pid = 0;  // finished (or not ours to wait for any more)
    }
}

bool web_opener_start(const char* address)
{
    if (!display_available())
        return false;
    pid_t* slot = free_opener_slot();
    if (!slot)
        return false;  // many openers still running: the address is on screen anyway
    if (spawn_opener(address, slot))
        return true;
    *slot = 0;  // no opener installed: nothing happens, as without a display
    return false;
}

void platform_open_web_page(const char* address)
{
    web_opener_start(address);
}

void platform_web_address(const char* address, char* out, std::size_t size)
{
    std::snprintf(out, size, "%s", address);  // an absolute address, fixed at the build
}
