#define NCURSES_WIDECHAR 1
#include "terminal_signals.h"

#include <curses.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

#include "ending_action.h"
#include "terminal.h"
#include "terminal_painter.h"
#include "terminal_screen.h"
#include "terminal_sequences.h"

namespace {

// Signal handlers only set these flags and wake the wait through the pipe;
// the waits act on them.
volatile sig_atomic_t ending_signal;
volatile sig_atomic_t size_changed;
volatile sig_atomic_t stop_requested;  // SIGTSTP
volatile sig_atomic_t continued;       // SIGCONT, after any stop
int wake_pipe[2] = {-1, -1};

// --- signals ----------------------------------------------------------------

void wake_waiting_loop()
{
    int saved_errno = errno;
    if (wake_pipe[1] >= 0) {
        ssize_t ignored = write(wake_pipe[1], "!", 1);
        (void)ignored;
    }
    errno = saved_errno;
}

void on_ending_signal(int signal_number)
{
    ending_signal = signal_number;
    wake_waiting_loop();
}

void on_size_change(int)
{
    size_changed = 1;
    wake_waiting_loop();
}

void on_stop_request(int)
{
    stop_requested = 1;
    wake_waiting_loop();
}

void on_continue(int)
{
    continued = 1;
    wake_waiting_loop();
}

void install_handler(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // never SA_RESTART: a wait must see the signal
    sigaction(signal_number, &action, nullptr);
}

void drain_wake_pipe()
{
    char bytes[64];
    if (wake_pipe[0] >= 0) {
        while (read(wake_pipe[0], bytes, sizeof bytes) > 0) { }
    }
}

// SIGTERM, SIGHUP: the ending action (unsaved edits kept), the terminal as
// it was found, then the signal's own end. Nothing is saved.
[[noreturn]] void end_by_signal(int signal_number)
{
    run_ending_action();
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
    _exit(128 + signal_number);
}

// --- fatal signals ----------------------------------------------------------

struct termios saved_termios;  // as found, before curses touched it
bool termios_saved;

// What a fatal signal writes to give the terminal back; built at open, since
// nothing can be looked up or allocated in the handler.
char fatal_restore[512];
std::size_t fatal_restore_length;

void append_fatal_restore(const char* text)
{
    // terminfo padding ("$<5>") means nothing to a terminal; it is left out.
    int room = static_cast<int>(sizeof fatal_restore - fatal_restore_length);
    int length = copy_without_padding(text, fatal_restore + fatal_restore_length, room);
    if (length > 0)
        fatal_restore_length += static_cast<std::size_t>(length);
}

void append_capability(const char* name)
{
    char* value = tigetstr(name);
    if (value && value != reinterpret_cast<char*>(-1))
        append_fatal_restore(value);
}

// Only async-signal-safe calls: the program is in an unknown state.
// The handler (installed with SA_RESETHAND): the terminal back, then the
// signal's default action.
void on_fatal_signal(int signal_number)
{
    ssize_t ignored = write(STDOUT_FILENO, fatal_restore, fatal_restore_length);
    (void)ignored;
    if (termios_saved)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    raise(signal_number);  // the handler was reset: now the default action
}

// --- stopping and going on --------------------------------------------------

// SIGTSTP from outside: the terminal as the shell wants it while the
// program is stopped, as at the end.
void stop_for_a_while()
{
    if (terminal_is_open()) {
        std::fflush(stdout);
        painter_leave();
        endwin();
        write_all(STDOUT_FILENO, modify_other_keys_off);
    }
    raise(SIGSTOP);
}

// After any stop the shell has had the terminal and set it its own way
// (cooked, echoing), and anything may be on the screen. Leaving curses and
// entering again sends its whole set-up once more: raw mode, the alternate
// screen; then the keyboard mode and the screen itself.
void take_the_terminal_back()
{
    if (!terminal_is_open())
        return;
    if (!isendwin()) {
        std::fflush(stdout);
        painter_leave();
        endwin();
    }
    write_all(STDOUT_FILENO, modify_other_keys_on);
    repaint_after_stop();
}

}  // namespace

void save_terminal_modes()
{
    termios_saved = tcgetattr(STDIN_FILENO, &saved_termios) == 0;
}

void prepare_fatal_restore()
{
    fatal_restore_length = 0;
    append_fatal_restore(modify_other_keys_off);
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmcup");
    char request[32];
    if (format_size_at_start_request(request, sizeof request))
        append_fatal_restore(request);
}

void install_signal_handlers()
{
    // SIGINT cannot come from the keyboard in raw mode; from kill it ends
    // the program like SIGTERM rather than through curses' own handler. So
    // does every other signal that would end it quietly: none may leave the
    // terminal raw. (SIGPROF and SIGVTALRM stay a profiler's.)
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM})
        install_handler(signal_number, on_ending_signal, 0);
    install_handler(SIGWINCH, on_size_change, 0);
    // A stop from outside: SIGTSTP gives the terminal back first; after any
    // stop, SIGSTOP too, SIGCONT takes it over again. Curses' own SIGTSTP
    // handler, which does the same inside the handler, is not installed.
    install_handler(SIGTSTP, on_stop_request, 0);
    install_handler(SIGCONT, on_continue, 0);
    for (int signal_number :
        {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU})
        install_handler(signal_number, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
    // Past the file size limit a write then fails with EFBIG, and the save
    // with it as on a full disk, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

void open_wake_pipe()
{
    if (pipe(wake_pipe) != 0) {
        wake_pipe[0] = wake_pipe[1] = -1;
        return;  // waits then notice signals by EINTR alone
    }
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

int wake_pipe_read_end()
{
    return wake_pipe[0];
}

// Acts on what the signal handlers noted. Returns true after a resize or a
// stop: the screen was drawn afresh.
bool handle_signal_flags()
{
    drain_wake_pipe();
    if (ending_signal)
        end_by_signal(ending_signal);
    bool redrawn = false;
    if (stop_requested) {
        stop_requested = 0;
        stop_for_a_while();  // returns once continued
    }
    if (continued) {
        continued = 0;
        size_changed = 0;  // the repaint follows the size too
        take_the_terminal_back();
        redrawn = true;
    }
    if (size_changed) {
        size_changed = 0;
        if (terminal_is_open())
            repaint_everything();
        redrawn = true;
    }
    return redrawn;
}
