// The terminal backend. The painter keeps the terminal's picture of the
// screen grid and sends only what differs (terminal_painter.cpp), ncursesw
// enters and leaves the terminal and keeps its modes; input bytes are
// read straight from the terminal with poll() and read() and turned into
// keys by the key decoder (terminal_input.cpp), so curses' own key reading
// is never used. Here: taking the terminal over and giving it back.
#define NCURSES_WIDECHAR 1
#include "terminal.h"

#include <curses.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <unistd.h>

#include "console_platform.h"
#include "ending_action.h"
#include "screen_grid.h"
#include "terminal_input.h"
#include "terminal_painter.h"
#include "terminal_screen.h"
#include "terminal_signals.h"
// Last: term.h defines names such as `lines` and `columns` as macros.
#include <term.h>

namespace {

bool opened;
bool restore_registered;
bool shows_chinese = true;

// --- the terminal type ----------------------------------------------------------

[[noreturn]] void refuse_terminal_type(const char* why)
{
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "tasknote: cannot use the terminal type '%s'%s\n", type ? type : "", why);
    std::exit(1);
}

// A type that cannot move the cursor (dumb, a printing terminal) would take
// keys with nothing to see: refused like an unknown one. Looks the type up
// without keeping it: curses' newterm reads it again.
void check_terminal_type()
{
    int error = 0;
    // An unknown type found here never reaches newterm, whose failure would
    // leave its half-made screen allocated.
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        refuse_terminal_type("");
    char* move = tigetstr("cup");
    bool moves = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!moves)
        refuse_terminal_type(": it cannot move the cursor");
}

// --- the size -------------------------------------------------------------------

// The size the terminal had at the start when it was asked to grow; asked
// back at the end.
bool size_asked;
int size_at_start_rows;
int size_at_start_columns;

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

void ask_for_size_at_start()
{
    char request[32];
    if (format_size_at_start_request(request, sizeof request))
        write_all(STDOUT_FILENO, request);
}

// --- the locale ---------------------------------------------------------------------

bool same(const char* text, const char* other)
{
    return text != nullptr && std::strcmp(text, other) == 0;
}

}  // namespace

const char modify_other_keys_on[] = "\033[>4;1m";
const char modify_other_keys_off[] = "\033[>4m";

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

bool format_size_at_start_request(char* out, std::size_t size)
{
    if (!size_asked)
        return false;
    format_size_request(out, size, size_at_start_rows, size_at_start_columns);
    return true;
}

text_encoding locale_text_encoding()
{
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    if (name == nullptr || same(name, "C") || same(name, "POSIX"))
        return text_utf8;  // ASCII alone would turn all typed Chinese into "?"
    const char* codeset = nl_langinfo(CODESET);
    if (same(codeset, "UTF-8"))
        return text_utf8;
    if (same(codeset, "GBK"))
        return text_gbk;
    if (same(codeset, "GB18030"))
        return text_gb18030;
    return text_locale;
}

bool locale_shows_chinese()
{
    return wcwidth(L'\u4e2d') == 2;  // 中
}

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
    if (!isendwin()) {
        // Curses believes the cursor where it last put it, long ago; its
        // ending addresses the bottom row from a place it takes as not
        // known, and with the terminal's own colours as pair 0 it erases
        // nothing: only the look it believes (plain) must be the terminal's.
        painter_leave();
        endwin();
    }
    write_all(STDOUT_FILENO, modify_other_keys_off);
    ask_for_size_at_start();
}

// Reads fail for ever once the terminal is gone: end instead of spinning.
[[noreturn]] void end_without_terminal()
{
    run_ending_action();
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
    check_terminal_type();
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
    painter_open();
    enter_screen();
    apply_colours();
}
