#define NCURSES_WIDECHAR 1
#include "fatal_signal_restore.h"

#include <curses.h>

#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

#include "terminal_output.h"
#include "terminal_size.h"

namespace {

struct termios saved_termios;  // as found, before curses touched it
bool termios_saved;

// What a fatal signal writes to give the terminal back; built at open, since
// nothing can be looked up or allocated in the handler.
char fatal_restore[512];
std::size_t fatal_restore_length;

void append_fatal_restore(const char* text)
{
    // terminfo padding ("$<5>") means nothing to a terminal; leave it out.
    for (const char* p = text; *p; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        if (fatal_restore_length < sizeof fatal_restore)
            fatal_restore[fatal_restore_length++] = *p;
    }
}

void append_capability(const char* name)
{
    char* value = tigetstr(name);
    if (value && value != reinterpret_cast<char*>(-1))
        append_fatal_restore(value);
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

// Only async-signal-safe calls: the program is in an unknown state.
void on_fatal_signal(int signal_number)
{
    ssize_t ignored = write(STDOUT_FILENO, fatal_restore, fatal_restore_length);
    (void)ignored;
    if (termios_saved)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    raise(signal_number);  // the handler was reset: now the default action
}
