// The document list screen: the numbered list and its keys to open, create
// and remove documents, the about box, and the way out of the program.
#include <cstdio>
#include <cstring>

#include "console.h"
#include "program_texts.h"
#include "put_word.h"
#include "screen_label.h"
#include "screens.h"
#include "state.h"
#include "storage.h"

namespace {

constexpr int label_column = 70;

const screen_label list_labels[] = {
    {0, "[Ctrl + N] -> New"},
    {2, "[Ctrl + D] -> delete"},
    {4, "[Ctrl + Enter] -> about"},
    {6, "[Esc] -> Bye"},
};

const char about_caption[] = TEXT_ABOUT_CAPTION;
const char notice_board_address[] = TASKNOTE_NOTICE_BOARD_URL;

// The screen has 30 rows: rows 0 to 28 take up to 29 entries, row 29 is
// the held line's. The name being typed needs a row with one more below it,
// or the screen would scroll the first entries and the labels away, so it
// goes on the row after the last entry of up to 28. A longer list, and one
// of 29 while a new name is typed after it, shows entries 1 to 27 (1 to 9,
// the ones a digit opens, among them), says on row 27 how many more there
// are, and takes the new name on row 28.
constexpr int entry_rows = 29;
constexpr int entries_shown_when_long = 27;
constexpr int more_note_row = 27;
constexpr int long_list_prompt_row = 28;

// The list is drawn for a new name to be typed after it.
bool drawn_for_new_name = false;

bool list_is_long()
{
    return lists + (drawn_for_new_name ? 1 : 0) > entry_rows;
}

int prompt_row()
{
    return list_is_long() ? long_list_prompt_row : lists;
}

// A refusal notice on the prompt row, wiped before the next prompt there.
int notice_row = -1;

void show_entry(int index)
{
    if (list_is_long() && index > entries_shown_when_long)
        return;
    write_number(index);
    write_text("    | ");
    write_text(list_name[index]);
    write_line_break();
}

// A held list.txt says so on the screen's last row, left free by the list.
constexpr int held_line_row = 29;

void show_rest_of_screen()
{
    if (const char* held = list_held_reason()) {
        gotoxy(held_line_row, 0);
        write_text(held);
    }
    if (list_is_long()) {
        gotoxy(more_note_row, 0);
        write_text(TEXT_MORE_DOCUMENTS_BEFORE_COUNT);
        write_number(listed_documents() - entries_shown_when_long);
        write_text(TEXT_MORE_DOCUMENTS_AFTER_COUNT);
    }
    for (const screen_label& label : list_labels) {
        gotoxy(label.row, label_column);
        write_text(label.text);
    }
    gotoxy(0, 0);
}

// The whole list screen, its entries written as they are read from the file
// or from the tables; `for_new_name` leaves the prompt's row free.
void draw_list(bool read_file, bool for_new_name = false)
{
    drawn_for_new_name = for_new_name;
    clear_screen();
    if (read_file)
        read_list(show_entry);
    else
        for (int index = 1; index <= lists; index++)
            show_entry(index);
    show_rest_of_screen();
    notice_row = -1;
}

// The box names the address that opens once it is closed.
void show_about_box()
{
    static char address[2048];
    static char text[sizeof address + 256];
    web_page_address(notice_board_address, address, sizeof address);
    std::snprintf(text, sizeof text, "%s%s", TEXT_ABOUT_BEFORE_ADDRESS, address);
    show_message_box(about_caption, text);
    open_web_page(address);
}

// Ctrl+D: the number of the entry to remove is typed on a cleared screen.
// Returns true when an entry was removed. Anything that is not a number in
// 1..lists removes nothing and leaves only its echo on the screen; a failed
// read is cleared so that later prompts read normally.
bool remove_document()
{
    if (!list_change_allowed())
        return false;
    clear_screen();
    int number = 0;
    if (!read_number(&number)) {
        clear_input_failure();
        return false;
    }
    if (number < 1 || number > lists)
        return false;
    del_list[number] = 1;
    end_list(1);  // a failed write has shown its box; the list read back is as before
    clean();
    clear_screen();
    dl = 1;
    return true;
}

// Notices are shorter than the label column, so blanking up to it is enough.
void wipe_notice()
{
    gotoxy(notice_row, 0);
    for (int column = 0; column < label_column; column++)
        write_text(" ");
    notice_row = -1;
}

void refuse_new_document(const char* notice)
{
    draw_list(false, true);
    notice_row = prompt_row();
    gotoxy(notice_row, 0);
    write_text(notice);
    gotoxy(0, 0);
}

// Ctrl+N: the new document's name is typed after its number. A name with no
// file yet gets the empty document "0"; a file that is exactly a document
// already joins the list as it is.
void new_document()
{
    if (!list_change_allowed())
        return;
    drawn_for_new_name = true;
    if (list_is_long())
        draw_list(false, true);
    int row = prompt_row();
    if (notice_row == row)
        wipe_notice();
    gotoxy(row, 0);
    write_number(lists + 1);
    write_text("    | ");

    char typed_name[file_name_size] = "";
    if (!read_word(typed_name, sizeof typed_name))
        return;
    const char* notice = new_document_refusal(typed_name);
    if (notice == nullptr)
        notice = create_listed_document(typed_name);
    if (notice != nullptr) {
        refuse_new_document(notice);
        return;
    }
    lists++;
    drawn_for_new_name = false;
    put_word(list_name[lists], file_name_size, typed_name);
    list_write_result written = end_list(0);
    if (written == list_not_written) {
        // The box has said why; the list is as it was.
        std::memset(list_name[lists], 0, file_name_size);
        lists--;
        draw_list(false);
        return;
    }
    // A short list keeps the name as it was typed; a long one shows its new
    // count of further documents, a merged one the list as it is now.
    if (list_is_long() || written == list_merged)
        draw_list(false);
}

// A digit opens the document in its slot; a slot without one is ignored.
bool open_document(int slot)
{
    if (slot < 1 || slot > lists || list_name[slot][0] == '\0')
        return false;
    if (!entry_can_be_opened(slot))
        return false;
    put_word(txtname, file_name_size, list_name[slot]);
    return true;
}

}  // namespace

void init_list(int read_file)
{
    draw_list(read_file == 1);
    tell_conflict_copies_once();
    for (;;) {
        if (!key_waiting())
            continue;
        int key = read_key();
        if (key >= '0' && key <= '9') {
            if (open_document(key - '0'))
                return;
        } else if (key == key_ctrl_enter) {
            show_about_box();
        } else if (key == key_ctrl_d) {
            if (remove_document())
                return;
        } else if (key == key_ctrl_n) {
            new_document();
        } else if (key == key_escape) {
            leave_program();
        }
    }
}
