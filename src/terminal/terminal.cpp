// The terminal backend. ncursesw keeps the terminal's picture of the screen
// grid and sends only what differs; input bytes are read straight from the
// terminal with poll() and read() and turned into keys by the key decoder,
// so curses' own key reading is never used.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console_platform.h"
#include "key_reader.h"
#include "screen_grid.h"
#include "size_notice.h"
#include "terminal_colours.h"
#include "terminal_locale.h"
#include "terminal_row.h"
#include "terminal_type.h"
#include "web_opener.h"

namespace {

// xterm's modifyOtherKeys level 1: Ctrl+Enter then arrives as a sequence of
// its own instead of a plain CR. Ctrl+letters stay C0 codes.
const char modify_other_keys_on[] = "\033[>4;1m";
const char modify_other_keys_off[] = "\033[>4m";

constexpr short theme_pair = 1;

bool opened;
bool restore_registered;
struct termios saved_termios;  // as found, before curses touched it
bool termios_saved;

screen_grid* shown_grid;  // the last grid shown, repainted after a resize
bool showing_size_notice;
bool shows_chinese = true;
bool quit_requested;         // Esc at the size notice, not yet reported
int wanted_background = -1;  // Windows digits; negative: the terminal's own colours
int wanted_foreground = 7;

// The size the terminal had at the start when it was asked to grow; asked
// back at the end.
bool size_asked;
int size_at_start_rows;
int size_at_start_columns;

// Signal handlers only set these flags and wake the wait through the pipe;
// the waits act on them.
volatile sig_atomic_t ending_signal;
volatile sig_atomic_t size_changed;
volatile sig_atomic_t stop_requested;  // SIGTSTP
volatile sig_atomic_t continued;       // SIGCONT, after any stop
int wake_pipe[2] = {-1, -1};

// What a fatal signal writes to give the terminal back; built at open, since
// nothing can be looked up or allocated in the handler.
char fatal_restore[512];
std::size_t fatal_restore_length;

key_decoder decoder;

// --- output -----------------------------------------------------------------

void write_all(int fd, const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // a terminal that is gone takes nothing more
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void write_all(int fd, const char* text)
{
    write_all(fd, text, std::strlen(text));
}

// xterm's window size request, CSI 8 ; rows ; columns t. Most terminals
// ignore it; xterm honours it where window operations are allowed.
void format_size_request(char* out, std::size_t size, int row_count, int column_count)
{
    std::snprintf(out, size, "\033[8;%d;%dt", row_count, column_count);
}

// Asks a terminal smaller than the screen to grow to it, never shrinking a
// side that is already large enough.
void ask_for_screen_size()
{
    if (LINES >= screen_rows && COLS >= screen_columns)
        return;
    size_asked = true;
    size_at_start_rows = LINES;
    size_at_start_columns = COLS;
    char request[32];
    format_size_request(request, sizeof request, LINES > screen_rows ? LINES : screen_rows,
        COLS > screen_columns ? COLS : screen_columns);
    write_all(STDOUT_FILENO, request);
}

// --- giving it back ---------------------------------------------------------

void ask_for_size_at_start()
{
    if (!size_asked)
        return;
    char request[32];
    format_size_request(request, sizeof request, size_at_start_rows, size_at_start_columns);
    write_all(STDOUT_FILENO, request);
}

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

void prepare_fatal_restore()
{
    fatal_restore_length = 0;
    append_fatal_restore(modify_other_keys_off);
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmcup");
    if (size_asked) {
        char request[32];
        format_size_request(request, sizeof request, size_at_start_rows, size_at_start_columns);
        append_fatal_restore(request);
    }
}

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

// Only async-signal-safe calls: the program is in an unknown state.
void on_fatal_signal(int signal_number)
{
    ssize_t ignored = write(STDOUT_FILENO, fatal_restore, fatal_restore_length);
    (void)ignored;
    if (termios_saved)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    raise(signal_number);  // the handler was reset: now the default action
}

void install_handler(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // never SA_RESTART: a wait must see the signal
    sigaction(signal_number, &action, nullptr);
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

void drain_wake_pipe()
{
    char bytes[64];
    if (wake_pipe[0] >= 0) {
        while (read(wake_pipe[0], bytes, sizeof bytes) > 0) { }
    }
}

// SIGTERM, SIGHUP: the terminal as it was found, then the signal's own end.
// Nothing is saved.
[[noreturn]] void end_by_signal(int signal_number)
{
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
    _exit(128 + signal_number);
}

// Reads fail for ever once the terminal is gone: end instead of spinning.
[[noreturn]] void end_without_terminal()
{
    restore_terminal();
    std::exit(1);
}

// --- colours ----------------------------------------------------------------

void apply_colours()
{
    int colours = has_colors() ? COLORS : 0;
    curses_look look = curses_look_for(wanted_background, wanted_foreground, colours);
    short pair = 0;
    if (!look.terminal_default && colours > 0) {
        init_pair(
            theme_pair, static_cast<short>(look.foreground), static_cast<short>(look.background));
        pair = theme_pair;
    }
    chtype attributes = COLOR_PAIR(pair);
    if (look.bold)
        attributes |= A_BOLD;
    if (look.reverse)
        attributes |= A_REVERSE;
    // The background recolours every cell on the screen at once, text
    // already shown included, and is the colour of everything written later.
    wbkgd(stdscr, ' ' | attributes);
}

// --- screen -----------------------------------------------------------------

bool terminal_too_small()
{
    return LINES < screen_rows || COLS < screen_columns;
}

void show_size_notice()
{
    draw_size_notice(LINES, COLS, shows_chinese);
    wnoutrefresh(stdscr);
    doupdate();
    showing_size_notice = true;
}

void paint_row(const screen_grid& grid, int row)
{
    wchar_t characters[screen_columns + 1];
    int count = terminal_row_characters(grid, row, characters);
    // Blanking the row first means no character is ever written over half
    // of a wide one, which would put curses a column out of step with the
    // terminal. Only the difference reaches the terminal.
    wmove(stdscr, row, 0);
    wclrtoeol(stdscr);
    // At the bottom-right corner curses draws the last character but
    // reports an error; the row is complete either way.
    waddnwstr(stdscr, characters, count);
}

void paint_grid(screen_grid& grid, bool every_row)
{
    for (int row = 0; row < screen_rows; row++) {
        if (every_row || grid.row_changed[row])
            paint_row(grid, row);
        grid.row_changed[row] = false;
    }
    wmove(stdscr, grid.row, grid.column);
    wnoutrefresh(stdscr);
    doupdate();
}

// Draws everything afresh at the terminal's size now: after a resize (some
// terminals reflow the text) and after a stop (anything may have been
// written meanwhile).
void repaint_everything()
{
    struct winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    if (shown_grid && !terminal_too_small()) {
        werase(stdscr);
        showing_size_notice = false;
        paint_grid(*shown_grid, true);
    } else if (shown_grid) {
        show_size_notice();
    } else {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

// --- stopping and going on --------------------------------------------------

// SIGTSTP from outside: the terminal as the shell wants it while the
// program is stopped, as at the end.
void stop_for_a_while()
{
    if (opened) {
        std::fflush(stdout);
        endwin();
        write_all(STDOUT_FILENO, modify_other_keys_off);
    }
    raise(SIGSTOP);
}

// After any stop the shell has had the terminal and set it its own way
// (cooked, echoing), and anything may be on the screen. Leaving curses and
// updating again sends its whole set-up once more: raw mode, the alternate
// screen; then the keyboard mode and the screen itself.
void take_the_terminal_back()
{
    if (!opened)
        return;
    if (!isendwin()) {
        std::fflush(stdout);
        endwin();
    }
    write_all(STDOUT_FILENO, modify_other_keys_on);
    repaint_everything();  // its update takes curses out of endwin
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
        if (opened)
            repaint_everything();
        redrawn = true;
    }
    return redrawn;
}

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

// Waits up to timeout_ms (-1: no limit) for input and returns the bytes read
// into buffer, or 0 on a timeout or after handling a resize or a stop. Ends
// the process (terminal given back) on an ending signal and when the
// terminal is gone.
int read_bytes(unsigned char* buffer, int capacity, int timeout_ms)
{
    web_opener_reap();
    if (handle_signal_flags())
        return 0;
    struct pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int ready = poll(waits, 2, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR && errno != EAGAIN)
            end_without_terminal();
        handle_signal_flags();
        return 0;
    }
    if (waits[1].revents != 0) {
        handle_signal_flags();
        return 0;
    }
    if (ready == 0)
        return 0;
    if (waits[0].revents & POLLIN) {
        ssize_t got = read(STDIN_FILENO, buffer, static_cast<std::size_t>(capacity));
        if (got > 0)
            return static_cast<int>(got);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return 0;
        end_without_terminal();  // end of file, or EIO after a hangup
    }
    if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        end_without_terminal();
    return 0;
}

// A lone Esc is reported once this much silence has followed it.
constexpr int escape_delay_ms = 50;

// The presses the next input completes; 0 after a timeout, a resize or a
// stop.
int read_presses(key_press* out, int capacity, int timeout_ms)
{
    bool sequence_pending = key_decoder_waiting(decoder);
    // A byte completes at most two presses (an unfinished character, then
    // the byte): read no more than the room for them.
    unsigned char bytes[256];
    int room = capacity / 2 < 256 ? capacity / 2 : 256;
    if (room < 1)
        return 0;
    int wait = sequence_pending && (timeout_ms < 0 || timeout_ms > escape_delay_ms)
        ? escape_delay_ms
        : timeout_ms;
    int length = read_bytes(bytes, room, wait);
    if (length > 0)
        return key_presses_from_bytes(
            decoder, bytes, static_cast<std::size_t>(length), out, capacity);
    if (sequence_pending && wait == escape_delay_ms)
        return key_presses_at_timeout(decoder, out, capacity);
    return 0;
}

bool is_escape(const key_press& press)
{
    return !press.typed_text && press.count == 1 && press.codes[0] == 27;
}

// While the size notice is shown nothing the user cannot see may act: keys
// are dropped, and only Esc counts, as the request to quit.
void hold_keys_at_the_notice(const key_press* presses, int count)
{
    for (int i = 0; i < count; i++) {
        if (is_escape(presses[i]))
            quit_requested = true;
    }
}

}  // namespace

// --- the console's seam -----------------------------------------------------

void platform_set_colours(int background, int foreground)
{
    wanted_background = background;
    wanted_foreground = foreground;
    if (opened)
        apply_colours();
}

void platform_show(screen_grid& grid)
{
    shown_grid = &grid;
    if (!opened)
        return;
    if (terminal_too_small()) {
        show_size_notice();
        return;
    }
    bool every_row = showing_size_notice;
    if (showing_size_notice) {
        werase(stdscr);
        showing_size_notice = false;
    }
    paint_grid(grid, every_row);
}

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
    termios_saved = tcgetattr(STDIN_FILENO, &saved_termios) == 0;
    // Handlers first, so no signal finds the terminal changed without them;
    // curses then leaves them alone. An ending signal that comes this early
    // is acted on at the first wait.
    open_wake_pipe();
    install_signal_handlers();
    // Without a multibyte locale ncursesw draws no wide characters at all.
    // The locale's character set is also the one the keyboard types in.
    std::setlocale(LC_ALL, "");
    key_decoder_reset(decoder, locale_text_encoding());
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
    long long deadline = now_ms() + milliseconds;
    while (!quit_requested) {
        long long remaining = deadline - now_ms();
        if (remaining <= 0)
            break;
        if (showing_size_notice) {
            // Keys typed at the notice are dropped now, and an Esc among
            // them ends the sleep.
            key_press presses[64];
            int count = read_presses(presses, 64, static_cast<int>(remaining));
            hold_keys_at_the_notice(presses, count);
            continue;
        }
        handle_signal_flags();
        // Only the wake pipe: keys typed meanwhile stay in the terminal.
        struct pollfd wake = {wake_pipe[0], POLLIN, 0};
        poll(&wake, 1, static_cast<int>(remaining));
    }
    handle_signal_flags();
    web_opener_reap();
}

int platform_read_keys(key_press* out, int capacity)
{
    if (!quit_requested) {
        int count = read_presses(out, capacity, -1);
        if (!showing_size_notice)
            return count;
        hold_keys_at_the_notice(out, count);
    }
    if (!quit_requested)
        return 0;
    quit_requested = false;
    return platform_quit_request;
}

void platform_open_web_page(const char* address)
{
    web_opener_start(address);
}

bool platform_message_box(const char*, const char*)
{
    return false;  // a terminal has none: the console draws it
}
