// Program flow: the start-up pass, the splash and the editor's key loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "screens.h"
#include "state.h"
#include "storage.h"

namespace {

// Under a locale without Chinese (C, POSIX) the screens' texts cannot show;
// the splash says so once, below the bar, in the one script that can.
void note_missing_chinese()
{
    if (console_can_show_chinese())
        return;
    gotoxy(12, 20);
    write_text("Chinese text cannot be shown in this locale: use a UTF-8 or GBK one.");
}

// The splash: a growing bar over "Loading" with running dots, two seconds.
void start()
{
    note_missing_chinese();
    for (int i = 1; i <= 10; i++) {
        gotoxy(10, 49);
        write_text("Loading");
        for (int dot = 0; dot < i % 4; dot++)
            write_text(".");
        write_text("     ");
        gotoxy(9, 49);
        for (int block = 0; block < i; block++)
            write_text("▇");
        sleep_ms(200);
    }
}

// Shows the document list until a document is chosen; a removal shows it again.
void list_pass()
{
    init_list(1);
    while (dl == 1) {
        dl = 0;
        init_list(1);
    }
}

// Written whenever a key is waiting, before it is read, so it shows the
// position from before that key.
void show_status_line()
{
    gotoxy(0, 91);
    write_text("光标位置：");
    write_number(mx);
    write_text(",");
    write_number(my);
    write_text("       ");
    gotoxy(mx, my);
}

// Returns after Ctrl+L, once the list pass has chosen the next document.
void editor_loop()
{
    for (;;) {
        if (!key_waiting())
            continue;
        show_status_line();
        int key = read_key();
        switch (key) {
        case key_ctrl_d:
        case key_ctrl_n:
        case key_ctrl_s:
        case key_ctrl_t:
        case key_comma:
        case key_period:
        case key_slash:
        case key_semicolon:
            click(key);
            break;
        case key_help:
            help();
            break;
        case key_escape:
            leave_program();  // the list only: the document itself is not saved
        case key_ctrl_l:
            list_pass();
            return;
        default:
            break;
        }
    }
}

int command_line(int argc, char** argv)
{
    const char* argument = argv[1];
    if (argc == 2 && std::strcmp(argument, "--version") == 0) {
        std::printf("tasknote " TASKNOTE_VERSION "\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argument, "--help") == 0) {
        std::printf("Usage: tasknote [--help | --version]\n"
                    "A keyboard-driven notebook of task tables for the terminal.\n"
                    "\n"
                    "Run it without arguments in the directory of your notebook: the document\n"
                    "list is list.txt there and each document a file of its own name (GBK text,\n"
                    "CR LF line breaks; read them with iconv -f GBK). It needs a terminal of at\n"
                    "least 120 x 30 with a UTF-8 or GBK locale.\n"
                    "\n"
                    "Document list: 1-9 open, Ctrl+N new, Ctrl+D remove, Ctrl+J about, Esc quit.\n"
                    "Table: ; , . / move up, left, down, right; Ctrl+N change the cell, Ctrl+D\n"
                    "delete the row, Ctrl+S save, Ctrl+T theme, h help, Ctrl+L list, Esc quit\n"
                    "(Esc and Ctrl+L do not save).\n"
                    "\n"
                    "  --help     show this text and exit\n"
                    "  --version  show the version and exit\n"
                    "\n"
                    "The screens, keys and files are described in tasknote(1).\n");
        return 0;
    }
    if (argc > 2
        && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0))
        std::fprintf(stderr, "tasknote: %s takes no further arguments\n", argument);
    else
        std::fprintf(stderr, "tasknote: unknown argument '%s' (try 'tasknote --help')\n", argument);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        return command_line(argc, argv);
    prepare_storage();  // before the console, whose exit handler must run first
    console_start();
    // Esc where no screen reads it (at the size notice of a console too
    // small) is Esc on the screens: the list written, the program ended.
    console_set_quit_action(leave_program);
    for (;;) {
        init_txt(3);
        set_window_size();
        if (again == 0)
            start();
        if (again == 0)
            list_pass();
        again = 1;
        draw_frame();
        init_txt(1);
        editor_loop();
    }
}
