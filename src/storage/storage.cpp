// The document file: row count, theme number, then name, description and
// remark of every row, each value followed by CR LF. The document list file
// "list.txt": the count, then the names in list order, the same way.
#include "storage.h"

#include <cstdio>
#include <cstring>

#include "console.h"
#include "document_names.h"
#include "file_reader.h"
#include "file_replacement.h"
#include "state.h"

static const char line_break[] = "\r\n";
// A saved row's empty description or remark is written as the word the help
// page tells users to type for an empty cell: written empty, it would be an
// empty line, which reading skips, shifting every later value of the file.
static const char empty_cell_word[] = "\xBF\xD5";  // GBK U+7A7A "kong" (empty)
static const char list_file[] = "list.txt";

// A count from a file never makes anyone index past the 99 slots.
static int slot_count(int count)
{
    if (count < 0)
        return 0;
    return count > max_rows ? max_rows : count;
}

// Opens the current document, or a reader that fails at once when its name
// is not a safe file name.
static void open_current_document(file_reader& reader)
{
    char file_name[file_system_name_size];
    open_reader(reader, document_file_name(txtname, file_name) ? file_name : nullptr);
}

static void clear_rows()
{
    std::memset(name, 0, sizeof name);
    std::memset(thing, 0, sizeof thing);
    std::memset(ps, 0, sizeof ps);
    std::memset(del, 0, sizeof del);
}

static void read_rows(file_reader& reader)
{
    int rows = slot_count(n);
    for (int i = 1; i <= rows; i++) {
        file_read_word(reader, name[i], sizeof name[i]);
        file_read_word(reader, thing[i], sizeof thing[i]);
        file_read_word(reader, ps[i], sizeof ps[i]);
    }
}

// Rows 1..20 are on screen; texts are written whole and may run over the frame.
static void draw_rows()
{
    for (int j = 1; j <= 20; j++) {
        gotoxy(j + 2, 1);
        write_text(name[j]);
        gotoxy(j + 2, 18);
        write_text(thing[j]);
        gotoxy(j + 2, 69);
        write_text(ps[j]);
    }
    gotoxy(mx, my);
}

void init_txt(int mode)
{
    bool load = mode == 1;
    bool header = mode == 3;
    file_reader reader;
    open_current_document(reader);
    if (load)
        clear_rows();
    if (load || header) {
        file_read_number(reader, &n);
        file_read_number(reader, &themer);
        n = slot_count(n);
    }
    if (load)
        read_rows(reader);
    if (load || mode == 0)
        draw_rows();
    close_reader(reader);
    if ((load || header) && themer != 0)
        theme_2(themer);
}

static void write_value(file_replacement& save, const char* word)
{
    replacement_write(save, word);
    replacement_write(save, line_break);
}

static void write_number_value(file_replacement& save, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    write_value(save, digits);
}

static bool row_is_saved(int i)
{
    return name[i][0] != '\0' && del[i] != 1;
}

static const char* cell_or_empty_word(const char* cell)
{
    return cell[0] != '\0' ? cell : empty_cell_word;
}

void end()
{
    int saved = 0;
    for (int i = 1; i <= max_rows; i++)
        if (row_is_saved(i))
            saved++;
    n = saved;

    char file_name[file_system_name_size];
    file_replacement save;
    begin_replacement(save, document_file_name(txtname, file_name) ? file_name : nullptr);
    write_number_value(save, n);
    write_number_value(save, themer);
    for (int i = 1; i <= max_rows; i++) {
        if (!row_is_saved(i))
            continue;
        write_value(save, name[i]);
        write_value(save, cell_or_empty_word(thing[i]));
        write_value(save, cell_or_empty_word(ps[i]));
    }
    finish_replacement(save);
}

void read_list(void (*show_entry)(int index))
{
    file_reader reader;
    open_reader(reader, list_file);
    file_read_number(reader, &lists);
    lists = slot_count(lists);
    for (int i = 1; i <= lists; i++) {
        file_read_word(reader, list_name[i], sizeof list_name[i]);
        if (show_entry != nullptr)
            show_entry(i);
    }
    close_reader(reader);
}

// The list entries end_list writes: the first `count` slots not marked for
// removal. An empty name among them (a list file that announced more names
// than it held) is left out, as end() leaves out rows without a name: written
// as an empty line it would vanish on reading and shift every later name.
static int listed_slots(int count, int slots[list_slots])
{
    int taken = 0;
    int kept = 0;
    for (int i = 1; i <= max_documents && taken < count; i++) {
        if (del_list[i] == 1)
            continue;
        taken++;
        if (list_name[i][0] != '\0')
            slots[kept++] = i;
    }
    return kept;
}

void end_list(int removed)
{
    int slots[list_slots];
    int kept = listed_slots(lists - removed, slots);
    file_replacement save;
    begin_replacement(save, list_file);
    write_number_value(save, kept);
    for (int k = 0; k < kept; k++)
        write_value(save, list_name[slots[k]]);
    finish_replacement(save);
}

bool safe_document_name(const char* gbk_name)
{
    char file_name[file_system_name_size];
    return document_file_name(gbk_name, file_name);
}

// Its first value is a whole number and its second, if there is one, too:
// what a document file holds, from the empty form "0" on.
static bool reads_as_document(const char* file_name)
{
    file_reader reader;
    open_reader(reader, file_name);
    int value = 0;
    bool document = file_read_number(reader, &value) && file_at_word_end(reader);
    if (document && !file_only_space_left(reader))
        document = file_read_number(reader, &value) && file_at_word_end(reader);
    close_reader(reader);
    return document;
}

new_document_result create_document(const char* gbk_name)
{
    char file_name[file_system_name_size];
    if (!document_file_name(gbk_name, file_name))
        return new_document_refused;
    if (file_exists(file_name))
        return reads_as_document(file_name) ? new_document_existing : new_document_refused;
    // The empty-document form: the row count 0, no line break.
    if (create_new_file(file_name, "0", 1))
        return new_document_created;
    return new_document_refused;
}
