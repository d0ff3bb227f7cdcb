// The table editor: the frame with its key labels, and the keys that move
// the cursor, change a cell, delete a row, save and choose a theme.
#include "console.h"
#include "program_texts.h"
#include "screen_label.h"
#include "screens.h"
#include "state.h"
#include "storage.h"

namespace {

// Every frame line is 91 columns wide, with "|" in columns 0, 17, 68 and 90.
const char border_line[]
    = "-------------------------------------------------------------------------------------------";
const char header_line[] = TEXT_TABLE_HEADING;
const char empty_row_line[]
    = "|                |                                                  |                     |";

constexpr int first_table_screen_row = 3;  // table row 1
constexpr int last_table_screen_row = 22;  // table row 20
constexpr int frame_lines = 24;            // screen rows 0..23

// The column where each row text starts; the separators lie between them.
constexpr int name_column_last = 16;
constexpr int thing_column_first = 18;
constexpr int thing_column_last = 67;
constexpr int ps_column_first = 69;

constexpr int label_column = 91;

const screen_label key_labels[] = {
    {2, "[H] -> get help           "},
    {4, "[Ctrl + T] -> choose theme"},
    {6, "[Ctrl + N] -> change it   "},
    {8, "[Ctrl + D] -> delete it   "},
    {10, "[Ctrl + S] -> save it     "},
    {12, "[Ctrl + l] -> list        "},
};

const char* frame_line(int screen_row)
{
    if (screen_row == 1)
        return header_line;
    if (screen_row >= first_table_screen_row && screen_row <= last_table_screen_row)
        return empty_row_line;
    return border_line;
}

// The row slot under the cursor, or 0 when the cursor is on no row slot
// (the border rows, above the table, or below slot 99).
int row_slot_under_cursor()
{
    int slot = mx - 2;
    if (slot < 1 || slot > max_rows)
        return 0;
    return slot;
}

void prompt_for_row(const char* label, int slot)
{
    write_text(label);
    write_number(slot);
    write_text(": ");
}

// Ctrl+N: one word typed at a prompt replaces the cell of the column under
// the cursor. The separator columns 17 and 68 belong to no cell.
void change_cell()
{
    int slot = row_slot_under_cursor();
    if (slot == 0)
        return;
    clear_screen();
    if (my <= name_column_last) {
        write_text(TEXT_TASK_PROMPT);
        prompt_for_row(TEXT_NAME_PROMPT, slot);
        read_word(name[slot], name_size);
    } else if (my >= thing_column_first && my <= thing_column_last) {
        prompt_for_row(TEXT_DESCRIPTION_PROMPT, slot);
        read_word(thing[slot], text_size);
    } else if (my >= ps_column_first) {
        prompt_for_row(TEXT_REMARK_PROMPT, slot);
        read_word(ps[slot], text_size);
    }
    redraw_editor();
}

// Ctrl+D: the document is saved at once without the row, then read back,
// so the rows below it move up. A save that is refused deletes nothing: the
// box has said why and the table stays as it is, edits included.
void delete_row()
{
    int slot = row_slot_under_cursor();
    if (slot == 0)
        return;
    del[slot] = 1;
    if (!end()) {
        del[slot] = 0;
        return;
    }
    clear_screen();
    draw_frame();
    init_txt(1);
}

}  // namespace

void draw_frame()
{
    gotoxy(0, 0);
    for (int screen_row = 0; screen_row < frame_lines; screen_row++) {
        write_text(frame_line(screen_row));
        write_line_break();
    }
    for (const screen_label& label : key_labels) {
        gotoxy(label.row, label_column);
        write_text(label.text);
        write_line_break();
    }
}

void redraw_editor()
{
    clear_screen();
    draw_frame();
    init_txt(0);
}

// The movement keys are the unshifted keys of ":", "<", ">" and "?". There
// is no lower or right limit; positions off the screen leave the visible
// cursor where it was.
void click(int key)
{
    gotoxy(mx, my);
    switch (key) {
    case key_comma:
        if (my != 0) {
            gotoxy(mx, my - 1);
            my--;
        }
        break;
    case key_slash:
        gotoxy(mx, my + 1);
        my++;
        break;
    case key_semicolon:
        if (mx != 0) {
            gotoxy(mx - 1, my);
            mx--;
        }
        break;
    case key_period:
        gotoxy(mx + 1, my);
        mx++;
        break;
    case key_ctrl_n:
        change_cell();
        break;
    case key_ctrl_d:
        delete_row();
        break;
    case key_ctrl_s:
        end();
        break;
    case key_ctrl_t:
        theme_1();
        break;
    default:
        break;
    }
}
