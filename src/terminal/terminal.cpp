// The terminal backend. ncursesw keeps the terminal's picture of the screen
// grid and sends only what differs; input bytes are read straight from the
// terminal with poll() and read() and turned into keys by the key decoder,
// so curses' own key reading is never used.
#define NCURSES_WIDECHAR 1
#include "terminal.h"

#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "console_platform.h"
#include "fatal_signal_restore.h"
#include "size_notice.h"
#include "terminal_input.h"
#include "terminal_locale.h"
#include "terminal_output.h"
#include "terminal_screen.h"
#include "terminal_signals.h"
#include "terminal_size.h"
#include "terminal_type.h"
#include "web_opener.h"

namespace {

bool opened;
bool restore_registered;
bool shows_chinese = true;

// --- opening ----------------------------------------------------------------

[[noreturn]] void refuse_terminal_type(const char* why)
{
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "tasknote: cannot use the terminal type '%s'%s\n", type ? type : "", why);
    std::exit(1);
}

// --- waiting ----------------------------------------------------------------

long long now_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Only the wake pipe: keys typed meanwhile stay in the terminal.
void rest(int timeout_ms)
{
    handle_signal_flags();
    struct pollfd wake = {wake_pipe_read_end(), POLLIN, 0};
    poll(&wake, 1, timeout_ms);
}

const size_notice_waits terminal_waits = {read_presses, rest, now_ms};

}  // namespace

bool terminal_is_open()
{
    return opened;
}

// --- giving it back ---------------------------------------------------------

void restore_terminal()
{
    if (!opened)
        return;
    opened = false;
    std::fflush(stdout);
    if (!isendwin())
        endwin();
    write_all(STDOUT_FILENO, modify_other_keys_off);
    ask_for_size_at_start();
}

// Reads fail for ever once the terminal is gone: end instead of spinning.
[[noreturn]] void end_without_terminal()
{
    restore_terminal();
    std::exit(1);
}

// --- the console's seam -----------------------------------------------------

bool platform_is_interactive()
{
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool platform_can_show_chinese()
{
    return shows_chinese;
}

void platform_open()
{
    if (opened)
        return;
    save_terminal_modes();
    // Handlers first, so no signal finds the terminal changed without them;
    // curses then leaves them alone. An ending signal that comes this early
    // is acted on at the first wait.
    open_wake_pipe();
    install_signal_handlers();
    // Without a multibyte locale ncursesw draws no wide characters at all.
    // The locale's character set is also the one the keyboard types in.
    std::setlocale(LC_ALL, "");
    reset_key_input(locale_text_encoding());
    shows_chinese = locale_shows_chinese();
    // A type that cannot move the cursor (dumb) would take keys with nothing
    // to see: refused like an unknown one.
    terminal_type_fitness fitness = terminal_type_check();
    if (fitness == terminal_type_unknown)
        refuse_terminal_type("");
    if (fitness == terminal_type_without_cursor_moves)
        refuse_terminal_type(": it cannot move the cursor");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen)
        refuse_terminal_type("");
    opened = true;
    if (!restore_registered) {
        std::atexit(restore_terminal);
        restore_registered = true;
    }
    raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as key codes
    noecho();
    nonl();  // Enter is CR (13), Ctrl+J is LF (10)
    // Pending keys must not hold back the screen: curses would otherwise
    // postpone its update whenever input is waiting.
    typeahead(-1);
    scrollok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        use_default_colors();
    }
    ask_for_screen_size();
    prepare_fatal_restore();
    write_all(STDOUT_FILENO, modify_other_keys_on);
    apply_colours();
    wnoutrefresh(stdscr);
    doupdate();
}

void platform_sleep(int milliseconds)
{
    size_notice_sleep(milliseconds, terminal_waits);
    handle_signal_flags();
    web_opener_reap();
}

int platform_read_keys(key_press* out, int capacity)
{
    return size_notice_read_keys(out, capacity, terminal_waits);
}

void platform_open_web_page(const char* address)
{
    web_opener_start(address);
}

bool platform_message_box(const char*, const char*)
{
    return false;  // a terminal has none: the console draws it
}
