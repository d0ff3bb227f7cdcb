// Program flow: the start-up pass, the splash and the editor's key loop.
#include "commands.h"
#include "console.h"
#include "program_texts.h"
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
            write_text(TEXT_SPLASH_BLOCK);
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
    write_text(TEXT_CURSOR_POSITION);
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
            keep_unsaved_edits();  // the document is loaded afresh from its file
            list_pass();
            return;
        default:
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        // Options never start the screens; -C DIR alone starts them there.
        int status = run_command_line(argc, argv);
        if (status != start_the_screens)
            return status;
    }
    prepare_storage();  // before the console, whose exit handler must run first
    console_start();
    // Esc where no screen reads it (at the size notice of a console too
    // small) is Esc on the screens: the list written, the program ended.
    console_set_quit_action(leave_program);
    // Ended from outside (a signal, the terminal or console gone): the
    // edits on screen are kept, the files otherwise left as they are.
    console_set_ending_action(keep_unsaved_edits);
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
