// A small program on the console layer alone, for end-to-end tests of the
// terminal backend: it shows what the layer reads and paints what a test
// needs, without the screens or the files of tasknote.
//
//   console_probe keys         shows every key code read; "q" ends
//   console_probe keys-no-hup  the same with SIGHUP blocked, so that only the
//                              terminal's going away can end it
//   console_probe words        reads words at a prompt and shows their bytes; "quit" ends
//   console_probe paint        paints a pattern of tricky characters; keys: m moves
//                              the cursor, w writes one character, l fills the last
//                              row to its end, q ends
//   console_probe theme        text and themes: digits 0-3 apply theme_2, q ends
//   console_probe crash        a: abort(); s: a segmentation fault; q ends
//   console_probe web ADDRESS  opens the address, then "opened"; q ends
//   console_probe sleep        sleeps 2 s, then shows the keys typed meanwhile
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"

static int wait_key()
{
    while (!key_waiting()) { }
    return read_key();
}

static void write_hex_bytes(const char* text)
{
    for (const char* p = text; *p; p++) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(*p));
        write_text(hex);
    }
}

static void show_key_codes()
{
    gotoxy(1, 0);
    for (;;) {
        int key = wait_key();
        write_number(key);
        write_text(" ");
        if (key == 'q')
            std::exit(0);
    }
}

static void keys()
{
    write_text("keys (q ends):");
    show_key_codes();
}

static void keys_without_hangup()
{
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangup, nullptr);
    keys();
}

static void words()
{
    for (;;) {
        write_text("word? ");
        char cell[100] = "";
        bool read = read_word(cell, sizeof cell);
        write_text(read ? "[" : "failed [");
        write_text(cell);
        write_text("]");
        write_hex_bytes(cell);
        write_line_break();
        if (std::strcmp(cell, "quit") == 0)
            std::exit(0);
    }
}

// Characters whose width differs between GBK and the terminal, and the
// right-hand edge, where curses has quirks. Each row ends in "|" at a known
// column, so a test sees at once whether anything slipped.
static void paint()
{
    write_text("▇▇▇|");  // block: one column each on the terminal, two in GBK
    gotoxy(1, 0);
    write_text("“中”|");  // curly quotes are narrow on the terminal
    gotoxy(2, 0);
    write_text("┌──┐|");
    gotoxy(3, 0);
    write_text("a中b—c|");
    gotoxy(4, 116);
    write_text("ab中");  // a double-byte character ending at column 119
    gotoxy(5, 117);
    write_text("xy中z");  // does not fit: goes on to the next row
    gotoxy(28, 0);
    write_text("row 28");
    gotoxy(29, 0);
    write_text("last row");
    gotoxy(29, 100);
    write_text("end");
    gotoxy(10, 10);
    for (;;) {
        int key = wait_key();
        if (key == 'm')
            gotoxy(12, 40);
        else if (key == 'w')
            write_text("W");
        else if (key == 'l') {
            gotoxy(29, 110);
            write_text("0123456789");  // fills the bottom-right cell: the screen scrolls
        } else if (key == 'q')
            std::exit(0);
    }
}

static void theme()
{
    write_text("theme text 主题");
    gotoxy(2, 0);
    for (;;) {
        int key = wait_key();
        if (key >= '0' && key <= '3') {
            theme_2(key - '0');
            write_text("after ");
        } else if (key == 'q') {
            std::exit(0);
        }
    }
}

static void crash()
{
    write_text("crash: a aborts, s faults");
    for (;;) {
        int key = wait_key();
        if (key == 'a')
            std::abort();
        if (key == 's')
            std::raise(SIGSEGV);
        if (key == 'q')
            std::exit(0);
    }
}

static void web(const char* address)
{
    open_web_page(address);
    write_text("opened");
    for (;;) {
        if (wait_key() == 'q')
            std::exit(0);
    }
}

static void sleep_then_keys()
{
    write_text("sleeping");
    sleep_ms(2000);
    gotoxy(0, 0);
    write_text("awake   ");
    show_key_codes();
}

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "keys";
    console_start();
    if (std::strcmp(mode, "words") == 0)
        words();
    else if (std::strcmp(mode, "paint") == 0)
        paint();
    else if (std::strcmp(mode, "theme") == 0)
        theme();
    else if (std::strcmp(mode, "crash") == 0)
        crash();
    else if (std::strcmp(mode, "web") == 0 && argc > 2)
        web(argv[2]);
    else if (std::strcmp(mode, "sleep") == 0)
        sleep_then_keys();
    else if (std::strcmp(mode, "keys-no-hup") == 0)
        keys_without_hangup();
    else
        keys();
}
