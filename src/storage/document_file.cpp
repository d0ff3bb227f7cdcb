// The document file: row count, theme number, then name, description and
// remark of every row, each value followed by CR LF.
#include <cstdio>
#include <cstring>

#include "console.h"
#include "document_history.h"
#include "document_names.h"
#include "file_reader.h"
#include "file_readings.h"
#include "file_replacement.h"
#include "held_line.h"
#include "notebook_lock.h"
#include "program_texts.h"
#include "rollback_copy.h"
#include "save_failure.h"
#include "state.h"
#include "storage.h"
#include "storage_memory.h"
#include "value_lines.h"

namespace {

constexpr int held_line_row = 24;  // the first row under the table's frame

// What the last load learned of the current document.
struct loaded_document {
    bool known;                   // loaded under `name`; otherwise nothing is checked
    char name[file_name_size];    // txtname at the load
    file_fingerprint content;     // what the file held when last read or written
    int carried_words;            // values past row 99, written back after the tables
    long long carried_offset;     // where in the file they begin
    bool carried_lines;           // there already one word and CR LF a line
    bool ends_in_line_end;        // the file's last byte is LF
    long long rows;               // the rows of the file, when it reads whole
    char held[reason_size + 32];  // the "只读" line, "" when read whole
    bool in_editor;               // open in the editor, which has not been left
    bool saved_here;              // `content` is what this program's save put in place
    file_fingerprint tables;      // of the values a save would write from the
                                  // tables, as loaded or last saved
};

loaded_document loaded;

// A count from a file never makes anyone index past the 99 slots.
int slot_count(int count)
{
    if (count < 0)
        return 0;
    return count > max_rows ? max_rows : count;
}

void clear_rows()
{
    clear_row_texts();
    std::memset(del, 0, sizeof del);
}

// --- reading ----------------------------------------------------------------

// A reading and the first reason found not to take the file as whole.
struct document_reading {
    file_reader reader;
    const char* held;
    long long held_at;  // where in the file it was found
    int carried_words;
    long long carried_offset;  // where the rows past the tables begin
    bool carried_lines;        // one word and CR LF a line from there on
    bool ends_in_line_end;     // the file's last byte is LF
    row_sink each_row;         // given every row read, when not null
    bool tables_only;          // the rest is known: stop after row 99
    long long known_from;      // where the known rows began
    int moved_words;           // words of them read into the tables now
    int count;                 // the row count as the file has it
    bool themed;               // a theme number follows the count
    int rows_present;          // rows with all three values
};

void hold(document_reading& reading, const char* reason)
{
    if (reading.held != nullptr)
        return;
    reading.held = reason;
    reading.held_at = reader_offset(reading.reader);
}

// A number that must be a whole word of its own, within 32 bits.
bool read_whole_number(document_reading& reading, int* value, const char* reason)
{
    bool read = file_read_number(reading.reader, value);
    if (!read || !file_at_word_end(reading.reader))
        hold(reading, reason);
    return read;
}

// A value that does not fit its cell whole holds the document: `reasons`
// says why, too long or with a NUL byte.
bool read_cell(document_reading& reading, char* cell, std::size_t size, const char* const* reasons)
{
    bool whole = true;
    bool read = file_read_word(reading.reader, cell, size, &whole);
    if (read && !whole)
        hold(reading, reasons[reading.reader.word_had_nul ? 1 : 0]);
    return read;
}

// Rows past the tables are checked as the rows in them are, then only
// counted: a save copies them from the file. A row sink sees them all.
void read_rows(document_reading& reading, int count, bool into_tables)
{
    static const char* const not_whole[3][2] = {
        {TEXT_HELD_LONG_NAME, TEXT_HELD_NUL_IN_NAME},
        {TEXT_HELD_LONG_DESCRIPTION, TEXT_HELD_NUL_IN_DESCRIPTION},
        {TEXT_HELD_LONG_REMARK, TEXT_HELD_NUL_IN_REMARK},
    };
    static char outside[3][text_size];  // a row that goes into no slot
    const std::size_t sizes[3] = {name_size, text_size, text_size};
    if (reading.tables_only && count > max_rows)
        count = max_rows;
    for (int i = 1; i <= count && !reading.reader.failed; i++) {
        char* cells[3] = {outside[0], outside[1], outside[2]};
        if (into_tables && i <= max_rows) {
            cells[0] = name[i];
            cells[1] = thing[i];
            cells[2] = ps[i];
        } else {
            for (char* cell : outside)
                cell[0] = '\0';
        }
        int got = 0;
        for (int k = 0; k < 3; k++)
            if (read_cell(reading, cells[k], sizes[k], not_whole[k]))
                got++;
        if (i > max_rows)
            reading.carried_words += got;
        else if (reading.tables_only && reader_offset(reading.reader) > reading.known_from)
            reading.moved_words += got;  // a known row that the tables now hold
        if (got > 0 && reading.each_row != nullptr) {
            handed_row_end = reader_offset(reading.reader);
            reading.each_row(cells[0], cells[1], cells[2]);
        }
        // Fewer rows than counted are fine; a row cut short is not one of
        // this program's (which writes every cell), as in a file of numbers,
        // unless a failed read cut it (which read_document() says).
        if (got > 0 && got < 3 && !reading.reader.read_error)
            hold(reading, TEXT_HELD_LAST_LINE_CUT);
        if (got == 3)
            reading.rows_present++;
        if (i == max_rows) {
            // The carried rows begin with the next word.
            reading.reader.lines_only = true;
            file_only_space_left(reading.reader);
            reading.carried_offset = reader_offset(reading.reader);
        }
    }
}

// Reads the document as a stream reads it (a count that is not a number
// reads as 0 and stops everything after it) and decides whether the file
// was read whole: the count, the theme and the counted rows are every word
// of it, each within its cell. The row count and the theme go to *rows and
// *theme as a stream would leave them.
void read_document(document_reading& reading, bool into_tables, int* rows, int* theme)
{
    file_reader& reader = reading.reader;
    if (file_starts_with_bom(reader))
        hold(reading, TEXT_HELD_DOCUMENT_BOM);
    if (file_only_space_left(reader)) {
        hold(reading, TEXT_HELD_DOCUMENT_EMPTY);
        return;
    }
    int count = *rows;
    bool counted = read_whole_number(reading, &count, TEXT_HELD_NO_ROW_COUNT);
    if (count < 0)
        hold(reading, TEXT_HELD_NEGATIVE_ROW_COUNT);
    *rows = slot_count(count);
    reading.count = count;
    if (!counted || file_only_space_left(reader))
        return;  // the empty-document form has no theme number
    reading.themed = true;
    if (!read_whole_number(reading, theme, TEXT_HELD_NO_THEME))
        return;
    read_rows(reading, count, into_tables);
    if (reading.tables_only)
        return;
    if (reader.read_error)
        hold(reading, TEXT_HELD_READ_ERROR);
    else if (!file_only_space_left(reader))
        hold(reading, TEXT_HELD_AFTER_THE_ROWS);
    reading.carried_lines = reader.lines_only;
    // Read to its end: the buffer holds the file's last bytes.
    reading.ends_in_line_end = reader.length > 0 && reader.buffer[reader.length - 1] == '\n';
}

// Why a file that exists cannot be read, as its "只读" line.
void held_for_not_opening(const file_outcome& opened, char* out, std::size_t size)
{
    if (opened.problem == file_no_permission) {
        std::snprintf(out, size, TEXT_HELD_NO_READ_PERMISSION);
    } else if (opened.problem == file_not_regular) {
        std::snprintf(out, size, TEXT_HELD_NOT_REGULAR);
    } else if (opened.problem == file_missing) {
        std::snprintf(out, size, TEXT_HELD_DANGLING_LINK);
    } else {
        char reason[reason_size];
        failure_reason(opened, reason);
        std::snprintf(out, size, TEXT_HELD_UNREADABLE_BECAUSE, reason);
    }
}

// Whether what `loaded` tells is of the document open now.
bool loaded_is_current()
{
    return loaded.known && std::strcmp(loaded.name, txtname) == 0;
}

// The load of a document read or saved whole before, when the file may
// still be that one: only the rows up to the tables' last are parsed, and
// the rest is proved untouched by the platform or, where it cannot be,
// compared whole with what `before` tells (hashed, not parsed again).
// False, with nothing of `loaded` set, when it is not the same file.
bool load_knowing_the_rest(const char* file_name, const loaded_document& before)
{
    document_reading reading{};
    reading.tables_only = true;
    reading.known_from = before.carried_offset;
    open_reader(reading.reader, file_name);
    bool same = false;
    file_fingerprint content = before.content;
    if (reading.reader.opened.problem == file_fine) {
        bool proved = reader_proves_unchanged(reading.reader, before.content);
        if (proved)
            reading.reader.block = 4096;  // the tables' rows, not much more
        read_document(reading, true, &n, &themer);
        if (!proved)
            content = reader_fingerprint(reading.reader);
        same = reading.held == nullptr && (proved || same_content(content, before.content));
    }
    close_reader(reading.reader);
    if (!same)
        return false;
    // Rows left out by the last save make room: the first known rows move
    // into the tables, and the carried ones begin after them.
    loaded.content = content;
    loaded.carried_words = before.carried_words - reading.moved_words;
    loaded.carried_offset = reading.carried_offset;
    loaded.carried_lines = before.carried_lines;
    loaded.ends_in_line_end = before.ends_in_line_end;
    loaded.rows = before.rows;
    return true;
}

// Whether the file is still the one this program's last save put in place:
// that save rolled back every unfinished rewrite beside it under the
// folder's lock and left no version that is the file itself, and a
// rewrite, a second name or a replacement since would change its stamp.
bool untouched_since_saved(const char* file_name, const loaded_document& before)
{
    file_stamp now;
    return before.saved_here && stamp_of_name(file_name, &now).problem == file_fine
        && same_untouched_file(before.content.stamp, now);
}

// A file that does not exist is an empty document; one that exists but
// cannot be read is held.
void load_document()
{
    const loaded_document before = loaded;
    bool current = loaded_is_current() && before.held[0] == '\0';
    bool rest_known = current && before.carried_words > 0;
    clear_rows();
    loaded.known = true;
    std::snprintf(loaded.name, sizeof loaded.name, "%s", txtname);
    loaded.carried_words = 0;
    loaded.carried_offset = 0;
    loaded.carried_lines = false;
    loaded.ends_in_line_end = false;
    loaded.rows = 0;
    loaded.held[0] = '\0';
    loaded.content = file_fingerprint{};
    loaded.saved_here = false;
    char file_name[file_system_name_size];
    if (!document_file_name(txtname, file_name)) {
        std::snprintf(
            loaded.held, sizeof loaded.held, TEXT_HELD_BECAUSE, unusable_name_reason(txtname));
        return;
    }
    if (!current || !untouched_since_saved(file_name, before)) {
        roll_back_unfinished_rewrites_near(file_name);
        part_version_from_document(file_name);
    }
    if (rest_known && load_knowing_the_rest(file_name, before))
        return;
    clear_rows();
    document_reading reading{};
    open_reader(reading.reader, file_name);
    if (reading.reader.opened.problem != file_fine) {
        if (file_name_taken(file_name))
            held_for_not_opening(reading.reader.opened, loaded.held, sizeof loaded.held);
        close_reader(reading.reader);
        return;
    }
    read_document(reading, true, &n, &themer);
    loaded.content = reader_fingerprint(reading.reader);
    close_reader(reading.reader);
    if (reading.held != nullptr)
        std::snprintf(loaded.held, sizeof loaded.held, "%s", reading.held);
    else {
        loaded.carried_words = reading.carried_words;
        loaded.carried_offset = reading.carried_offset;
        loaded.carried_lines = reading.carried_lines;
        loaded.ends_in_line_end = reading.ends_in_line_end;
        loaded.rows = reading.rows_present;
    }
}

void read_header(const char* file_name)
{
    file_reader reader;
    open_reader(reader, file_name);
    file_read_number(reader, &n);
    file_read_number(reader, &themer);
    n = slot_count(n);
    close_reader(reader);
}

bool held_now()
{
    return loaded_is_current() && loaded.held[0] != '\0';
}

// Rows 1..20 are on screen; texts are written whole and may run over the
// frame. A held document's line goes under the frame.
void draw_rows()
{
    for (int j = 1; j <= 20; j++) {
        gotoxy(j + 2, 1);
        write_text(name[j]);
        gotoxy(j + 2, 18);
        write_text(thing[j]);
        gotoxy(j + 2, 69);
        write_text(ps[j]);
    }
    if (held_now()) {
        gotoxy(held_line_row, 0);
        write_text(loaded.held);
    }
    gotoxy(mx, my);
}

// --- saving -----------------------------------------------------------------

bool row_is_saved(int i)
{
    return name[i][0] != '\0' && del[i] != 1;
}

int saved_rows()
{
    int saved = 0;
    for (int i = 1; i <= max_rows; i++)
        if (row_is_saved(i))
            saved++;
    return saved;
}

// The count, the theme and the rows a save writes from the tables, with
// the count of the `carried` words after them.
void write_table_values(file_replacement& save, int carried)
{
    write_number_value(save, saved_rows() + (carried + 2) / 3);
    write_number_value(save, themer);
    for (int i = 1; i <= max_rows; i++) {
        if (!row_is_saved(i))
            continue;
        write_value(save, name[i]);
        write_value(save, cell_or_empty_word(thing[i]));
        write_value(save, cell_or_empty_word(ps[i]));
    }
}

file_fingerprint measure_tables()
{
    file_replacement measure;
    begin_measure(measure);
    write_table_values(measure, loaded.carried_words);
    return measure.written;
}

// The length of the carried words as write_carried_words() writes them,
// where it is known without reading them: one to a line already, they are
// copied as they are (with a CR LF where the file ended in the last word).
long long carried_size()
{
    if (!loaded.carried_lines)
        return -1;
    return loaded.content.size - loaded.carried_offset + (loaded.ends_in_line_end ? 0 : 2);
}

// The reader of the carried words that begin at `start` of `source`, its
// blocks read from where each lands at a multiple of the buffer's size in
// the new file (whose next byte is at `written`): the system writes whole
// pages for much less than writes that begin inside one, while a read
// costs the same from anywhere (a deleted row moves the rows after it by
// its length).
void open_carried_copy(file_reader& reader, const char* source, long long start, long long written)
{
    open_reader_at(reader, source, 0);
    long long block = static_cast<long long>(sizeof reader.buffer);
    long long shift = ((start - written) % block + block) % block;
    if (shift > 0) {
        reader.block = static_cast<std::size_t>(shift);  // the file's first bytes
        reader_skip_to(reader, shift < start ? shift : start);
        reader.block = sizeof reader.buffer;
    }
    reader_skip_to(reader, start);
}

// The carried words, copied in one pass from where they begin in the file
// as it was last read or written (the save checks before it is put in place
// that the file still holds that content), or in the rollback copy of it
// once it is being rewritten: as they are where they are already one to a
// line, otherwise a word at a time.
void write_carried_words(file_replacement& save, const char* file_name)
{
    long long content_at = 0;
    const char* source = old_content_source(save, file_name, &content_at);
    file_reader reader;
    if (loaded.carried_lines)
        open_carried_copy(reader, source, content_at + loaded.carried_offset, save.written.size);
    else
        open_reader_at(reader, source, content_at + loaded.carried_offset);
    if (loaded.carried_lines) {
        long long left = loaded.content.size - loaded.carried_offset;
        char last = '\n';
        std::size_t length;
        for (const unsigned char* block; left > 0 && (block = file_read_block(reader, &length));) {
            std::size_t part
                = static_cast<long long>(length) < left ? length : static_cast<std::size_t>(left);
            replacement_write(save, reinterpret_cast<const char*>(block), part);
            last = static_cast<char>(block[part - 1]);
            left -= static_cast<long long>(part);
        }
        if (last != '\n')
            replacement_write(save, "\r\n");  // the file ended in the last word
    } else {
        static char lines[2 * sizeof reader.buffer + 2];
        int words_left = loaded.carried_words;
        for (std::size_t got;
             (got = file_read_lines(reader, lines, sizeof lines, &words_left)) > 0;)
            replacement_write(save, lines, got);
    }
    close_reader(reader);
}

// Why the last file of read_document_rows did not open, as its "只读" line.
char not_opened[reason_size + 32];

bool refuse(const char* reason, const char* advice = nullptr)
{
    show_save_failure(txtname, reason, advice);
    return false;
}

// --- unsaved edits ------------------------------------------------------------

// The unsaved version of the document: what a save would write now, the
// rows carried past 99 copied from the file where it still holds what was
// loaded. Under the folder's lock, so that two instances never take one
// number; a new file, never over another.
bool write_unsaved_version(const char* file_name)
{
    notebook_lock lock;
    if (take_notebook_lock(lock, file_name).problem != file_fine)
        return false;
    char version[file_system_name_size];
    long long number = 0;
    bool kept = false;
    if (next_unsaved_version(file_name, version, &number)) {
        bool carry
            = loaded.carried_words > 0 && same_content(fingerprint_of(file_name), loaded.content);
        file_fingerprint absent = empty_fingerprint();
        absent.present = false;
        file_replacement save;
        begin_replacement(save, version, &absent);
        write_table_values(save, carry ? loaded.carried_words : 0);
        if (carry)
            write_carried_words(save, file_name);
        kept = finish_replacement(save);
        int carried = carry ? loaded.carried_words : 0;
        if (kept && carried % 3 == 0)  // every row written whole
            record_version_rows(version, saved_rows() + carried / 3);
        if (kept)
            drop_old_versions(file_name);
    }
    release_notebook_lock(lock);
    return kept;
}

// Once, at the first open after edits were kept unsaved: which version
// holds them and how to put it back.
void tell_of_kept_edits(const char* file_name)
{
    version_list list;
    list_versions(file_name, list);
    const document_version* newest = nullptr;
    for (int i = 0; i < list.count; i++)
        if (list.versions[i].untold)
            newest = &list.versions[i];
    if (newest == nullptr)
        return;
    char text[2 * file_name_size + 256];
    std::snprintf(
        text, sizeof text, TEXT_EDITS_KEPT, txtname, newest->number, txtname, newest->number);
    show_message_box(TEXT_EDITS_KEPT_CAPTION, text);
    for (int i = 0; i < list.count; i++)
        mark_version_told(list.versions[i]);
}

// A document open in the editor: what it holds, to tell unsaved edits by.
// Kept edits are told when it is opened, not when Ctrl+D reads it back.
void open_in_editor(bool reloaded)
{
    loaded.in_editor = !held_now();
    loaded.tables = measure_tables();
    char file_name[file_system_name_size];
    if (loaded.in_editor && !reloaded && document_file_name(txtname, file_name))
        tell_of_kept_edits(file_name);
}

}  // namespace

void keep_unsaved_edits()
{
    if (!loaded.in_editor || !loaded_is_current())
        return;
    loaded.in_editor = false;
    char file_name[file_system_name_size];
    if (held_now() || !document_file_name(txtname, file_name)
        || same_content(measure_tables(), loaded.tables))
        return;
    write_unsaved_version(file_name);
}

void init_txt(int mode)
{
    if (mode == 3) {
        char file_name[file_system_name_size];
        if (!document_file_name(txtname, file_name))
            return;
        read_header(file_name);
    }
    // Read back in the editor, which was not left: after Ctrl+D's save.
    bool reloaded = mode == 1 && loaded.in_editor && loaded_is_current();
    if (mode == 1)
        load_document();
    if (mode == 1 || mode == 0)
        draw_rows();
    if ((mode == 1 || mode == 3) && themer != 0)
        theme_2(themer);
    if (mode == 1) {
        show_file_notices();
        open_in_editor(reloaded);
    }
}

const char* document_held_reason()
{
    return held_now() ? loaded.held : nullptr;
}

bool end()
{
    n = saved_rows();

    bool checked = loaded_is_current();
    if (checked && loaded.held[0] != '\0')
        return refuse(loaded.held);
    char file_name[file_system_name_size];
    if (!document_file_name(txtname, file_name))
        return refuse(unusable_name_reason(txtname));
    int carried = checked ? loaded.carried_words : 0;

    file_replacement save;
    begin_document_replacement(
        save, file_name, checked ? &loaded.content : nullptr, checked ? loaded.rows : -1);
    write_table_values(save, carried);
    int rows = n + (carried + 2) / 3;  // as write_table_values counts them
    long long carried_offset = save.written.size;
    long long carried_bytes = carried_size();
    long long new_size = carried_bytes < 0 ? -1 : carried_offset + carried_bytes;
    if (carried > 0 && begin_copy_from_target(save, new_size)) {
        write_carried_words(save, file_name);
        end_copy_from_target(save);
    }
    if (!finish_replacement(save)) {
        char reason[reason_size];
        failure_reason(save.outcome, reason);
        const char* advice
            = save.outcome.problem == file_changed ? TEXT_OTHER_VERSION_ADVICE : nullptr;
        refuse(reason, advice);
        show_file_notices();
        return false;
    }
    // Before any box, whose wait may see the program ended from outside.
    if (checked) {
        loaded.content = save.written;
        loaded.carried_offset = carried_offset;
        loaded.carried_lines = true;
        loaded.ends_in_line_end = true;  // every value ends in CR LF
        loaded.tables = measure_tables();
        loaded.rows = rows;
        loaded.saved_here = true;
    }
    if (carried % 3 == 0)  // every row written whole
        record_document_rows(file_name, rows, save.written.stamp);
    warn_once_if_version_not_kept(txtname, save.version_outcome);
    tell_outside_change(txtname, save.outside_change);
    warn_if_unsynced(txtname, save.unsynced);
    show_file_notices();
    return true;
}

bool safe_document_name(const char* gbk_name)
{
    char file_name[file_system_name_size];
    return document_file_name(gbk_name, file_name);
}

new_document_result create_document(const char* gbk_name)
{
    char file_name[file_system_name_size];
    if (!document_file_name(gbk_name, file_name))
        return new_document_refused;
    if (file_name_taken(file_name)) {
        // Adopted only when it is exactly a document: a load would take it
        // whole, and it has as many rows as its count says or is the empty
        // form written here. A file of a number or two ("42", "3 1") would
        // load as an empty table, and its first save would replace it.
        document_reading reading{};
        open_reader(reading.reader, file_name);
        int rows = n;
        int theme = themer;
        if (reading.reader.opened.problem != file_fine)
            hold(reading, "");
        else
            read_document(reading, false, &rows, &theme);
        close_reader(reading.reader);
        bool exact = reading.themed ? reading.rows_present == reading.count : reading.count == 0;
        return reading.held == nullptr && exact ? new_document_existing : new_document_refused;
    }
    // The empty-document form: the row count 0, no line break.
    file_outcome why;
    if (create_new_file(file_name, "0", 1, &why))
        return new_document_created;
    char reason[reason_size];
    failure_reason(why, reason);
    show_save_failure(gbk_name, reason);
    return new_document_failed;
}

bool survey_document(const char* file_name, document_survey& survey, file_fingerprint* content,
    const rows_copy* copy, survey_trust trust)
{
    survey = document_survey{};
    if (unfinished_save(file_name) != nullptr)
        return false;  // a reading says so
    document_reading reading{};
    open_reader(reading.reader, file_name);
    // Where the platform proves the file untouched by its stamp, the check
    // before a save replaces it needs no hash: a file whose stamp changed
    // is taken as changed.
    reading.reader.fingerprinting = content != nullptr && !reading.reader.taken.stamp.proves;
    file_reader& reader = reading.reader;
    long long recorded = -1;
    bool vouched = trust == survey_trusting_the_record && reader.opened.problem == file_fine
        && recorded_document_rows(file_name, reader.taken.stamp, &recorded);
    int count = 0;
    bool headed = reader.opened.problem == file_fine && !file_starts_with_bom(reader)
        && !file_only_space_left(reader) && read_whole_number(reading, &count, "") && count >= 0
        && !file_only_space_left(reader) && read_whole_number(reading, &survey.theme, "");
    survey.vouched = headed && reading.held == nullptr && vouched && count == recorded;
    if (headed && copy != nullptr) {
        file_only_space_left(reader);
        copy->header(copy->context, count, survey.theme);
        tap_reader(reader, reader_tap{copy->bytes, copy->context});
    }
    if (survey.vouched) {
        // The words are the save's; only a copy reads them, to the end the
        // stamp says the file has.
        if (copy != nullptr) {
            file_fingerprint all = reader_fingerprint(reader);
            survey.whole = all.present && all.size == reader.taken.stamp.size;
        } else {
            survey.whole = true;
        }
    } else {
        word_survey words{};
        if (headed)
            survey_words(reader, 3LL * count, words);
        // Whole as read_document() would find it: every counted row there
        // with its three values, each within its cell, and nothing after them.
        survey.whole = headed && reading.held == nullptr && words.words == 3LL * count
            && words.longest[0] < std::size_t{name_size}
            && words.longest[1] < std::size_t{text_size}
            && words.longest[2] < std::size_t{text_size} && !words.nul
            && file_only_space_left(reader) && !reader.read_error;
        survey.printable = words.printable;
        for (int k = 0; k < 3; k++)
            survey.longest[k] = static_cast<int>(words.longest[k]);
    }
    untap_reader(reader);  // all of a whole file is read: the last of it
    survey.rows = count;
    if (content != nullptr)
        *content = survey.vouched && copy == nullptr ? reader_stamped_fingerprint(reader)
                                                     : reader_fingerprint(reader);
    close_reader(reader);
    return survey.whole;
}

void read_document_rows(const char* file_name, row_sink each_row, file_reading& report)
{
    document_survey survey;
    if (each_row == nullptr && survey_document(file_name, survey)) {
        report = file_reading{true, survey.theme, nullptr, 0};
        return;  // nothing more to tell
    }
    report = file_reading{true, 0, nullptr, 0};
    report.problem = unfinished_save(file_name);
    if (report.problem != nullptr)
        return;
    document_reading reading{};
    reading.each_row = each_row;
    open_reader(reading.reader, file_name);
    // Nothing is saved over what this reads, but for a merge.
    reading.reader.fingerprinting = reading_content_wanted;
    file_outcome opened = reading.reader.opened;
    if (opened.problem == file_fine) {
        int rows = 0;
        read_document(reading, false, &rows, &report.theme);
        last_reading_content = reader_fingerprint(reading.reader);
    }
    close_reader(reading.reader);
    if (opened.problem != file_fine) {
        report.found = file_name_taken(file_name);
        if (report.found) {
            held_for_not_opening(opened, not_opened, sizeof not_opened);
            report.problem = held_reason(not_opened);
        }
    } else if (reading.held != nullptr) {
        report.problem = held_reason(reading.held);
        report.line = file_line_at(file_name, reading.held_at);
    }
}

void look_at_document_file(const char* file_name, file_reading& report)
{
    report = file_reading{true, 0, nullptr, 0};
    file_reader reader;
    open_reader(reader, file_name);
    file_outcome opened = reader.opened;
    close_reader(reader);
    report.problem = unfinished_save(file_name);
    if (opened.problem != file_fine) {
        report.found = file_name_taken(file_name);
        if (report.found) {
            held_for_not_opening(opened, not_opened, sizeof not_opened);
            report.problem = held_reason(not_opened);
        }
    }
}

void read_listed_document(const char* gbk_name, row_sink each_row, file_reading& report)
{
    char file_name[file_system_name_size];
    if (document_file_name(gbk_name, file_name)) {
        read_document_rows(file_name, each_row, report);
        return;
    }
    report = file_reading{true, 0, unusable_name_reason(gbk_name), 0};
}

long long handed_row_end;
file_fingerprint last_reading_content;
bool reading_content_wanted;

long long offset_after_handed_row()
{
    return handed_row_end;
}

void forget_document()
{
    loaded = loaded_document{};
}
