// The document list file "list.txt": the count, then the names in list
// order, each value followed by CR LF.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "document_names.h"
#include "file_reader.h"
#include "file_readings.h"
#include "file_replacement.h"
#include "held_line.h"
#include "program_texts.h"
#include "rollback_copy.h"
#include "save_failure.h"
#include "state.h"
#include "storage.h"
#include "storage_memory.h"
#include "value_lines.h"

namespace {

const char list_file[] = "list.txt";

// What the last read of list.txt learned, and the list as it was then (or
// as last written): the base this run's additions and removals are measured
// from when another writer changed the file meanwhile.
struct loaded_list {
    bool known;  // read_list has run; before that a write takes the tables as they are
    char held[reason_size + 32];  // the "只读" line, "" when read whole
    const char* cut[list_slots];  // why the entry's name is not whole in its slot, or null
    int past_slots;               // names past the 99 slots, carried through
    int names = -1;               // names in the file, in the slots and past them; -1: not known
    char base[list_slots][file_name_size];
    int base_count;
    file_fingerprint content;        // what the file held when last read or written
    char failure[reason_size + 32];  // why the last write failed
};

loaded_list loaded;

int slot_count(int count)
{
    if (count < 0)
        return 0;
    return count > max_documents ? max_documents : count;
}

void hold(const char* reason)
{
    if (loaded.held[0] == '\0')
        std::snprintf(loaded.held, sizeof loaded.held, "%s", reason);
}

// --- the names on disk --------------------------------------------------------

// Reads the count and the names; calls `each` for every name past the
// count's slots too. False when the file does not read whole: a BOM, a
// count that is not a number, a name too long for a slot (or holding a NUL
// byte), words after the counted names, a read error. `opened` tells a
// missing file from one that did not open.
struct list_reading {
    file_reader reader;
    int count;
    const char* problem;
    long long problem_at;  // where in the file it was found
};

void note(list_reading& reading, const char* problem)
{
    if (reading.problem != nullptr)
        return;
    reading.problem = problem;
    reading.problem_at = reader_offset(reading.reader);
}

bool read_count(list_reading& reading)
{
    file_reader& reader = reading.reader;
    if (file_starts_with_bom(reader))
        note(reading, TEXT_HELD_LIST_BOM);
    if (file_only_space_left(reader)) {
        note(reading, TEXT_HELD_LIST_EMPTY);
        return false;
    }
    reading.count = 0;
    bool counted = file_read_number(reader, &reading.count) && file_at_word_end(reader);
    if (!counted)
        note(reading, TEXT_HELD_LIST_NO_COUNT);
    if (reading.count < 0)
        note(reading, TEXT_HELD_LIST_NEGATIVE_COUNT);
    return counted;
}

// The next counted name into `cell` (a slot's size); false at the end.
// *cut says why the cell does not hold the name whole, or is null.
bool read_name(list_reading& reading, char* cell, const char** cut)
{
    bool whole = true;
    bool read = file_read_word(reading.reader, cell, file_name_size, &whole);
    *cut = nullptr;
    if (read && !whole) {
        bool nul = reading.reader.word_had_nul;
        *cut = nul ? TEXT_NAME_WITH_NUL : TEXT_NAME_TOO_LONG;
        note(reading, nul ? TEXT_HELD_LIST_NUL_IN_NAME : TEXT_HELD_LIST_LONG_NAME);
    }
    return read;
}

// Why an entry cannot be opened: its name was cut on reading, or it cannot
// be a document's file.
const char* entry_problem(const char* entry_name, const char* cut)
{
    return cut != nullptr ? cut : unusable_name_reason(entry_name);
}

void finish_reading(list_reading& reading)
{
    if (reading.reader.read_error)
        note(reading, TEXT_HELD_LIST_READ_ERROR);
    else if (!file_only_space_left(reading.reader))
        note(reading, TEXT_HELD_LIST_AFTER_THE_NAMES);
}

// --- this run's changes ---------------------------------------------------------

int occurrences(const char (*names)[file_name_size], int count, const char* name_to_find)
{
    int found = 0;
    for (int i = 0; i < count; i++)
        if (std::strcmp(names[i], name_to_find) == 0)
            found++;
    return found;
}

// The list as this run has it, and what it took away from the base and
// added to it, by name.
struct list_changes {
    char current[list_slots][file_name_size];
    int current_count;
    char removed[list_slots][file_name_size];
    int removed_rank[list_slots];  // which copy of its name in the base: 1 for the first
    int removed_count;
    char added[list_slots][file_name_size];
    int added_count;
    int on_disk[list_slots];  // how often the file holds each added name
};

list_changes changes;

// The first `count` slots not marked for removal, empty names left out (a
// list file that announced more names than it held): written as an empty
// line one would vanish on reading and shift every later name.
void take_current(int count)
{
    changes.current_count = 0;
    int taken = 0;
    for (int i = 1; i <= max_documents && taken < count; i++) {
        if (del_list[i] == 1)
            continue;
        taken++;
        if (list_name[i][0] != '\0')
            std::strcpy(changes.current[changes.current_count++], list_name[i]);
    }
}

// The run's list is the base with some entries taken out and new ones put
// after it: walking both in order, an entry of the base that is not the
// next one of the list was taken out, and what is left of the list was
// added. A removal remembers which copy of its name it took, so that of a
// name listed twice the copy the user removed goes.
void take_changes()
{
    changes.removed_count = 0;
    changes.added_count = 0;
    const char(*base)[file_name_size] = &loaded.base[1];
    int next = 0;
    for (int i = 0; i < loaded.base_count; i++) {
        const char* name_in_base = base[i];
        if (name_in_base[0] == '\0')
            continue;
        if (next < changes.current_count && std::strcmp(changes.current[next], name_in_base) == 0) {
            next++;
            continue;
        }
        changes.removed_rank[changes.removed_count] = occurrences(base, i + 1, name_in_base);
        std::strcpy(changes.removed[changes.removed_count++], name_in_base);
    }
    for (; next < changes.current_count; next++)
        std::strcpy(changes.added[changes.added_count++], changes.current[next]);
}

// A name of the file stays unless this run removed it: each removal takes
// away the copy of its name it took from the base, counted in the file as
// it is now (which copy that is when another writer changed the file is as
// good as any). `seen` counts, for each removal, the copies of its name so far.
bool keep_name_on_disk(const char* name_on_disk, int (&seen)[list_slots])
{
    bool kept = true;
    for (int i = 0; i < changes.removed_count; i++)
        if (std::strcmp(changes.removed[i], name_on_disk) == 0
            && ++seen[i] == changes.removed_rank[i])
            kept = false;
    if (!kept)
        return false;
    for (int i = 0; i < changes.added_count; i++)
        if (std::strcmp(changes.added[i], name_on_disk) == 0)
            changes.on_disk[i]++;
    return true;
}

// An added name is in the file already when another writer added it too:
// the file holds it more often than the base did, less this run's removals.
bool added_already(int i)
{
    const char* added_name = changes.added[i];
    int expected = occurrences(&loaded.base[1], loaded.base_count, added_name)
        - occurrences(changes.removed, changes.removed_count, added_name);
    int rank = occurrences(changes.added, i + 1, added_name);
    return changes.on_disk[i] - expected >= rank;
}

// One pass over the file as it is now: the names that stay, written when
// `save` is given, counted always. False when the file does not read whole
// (another program left something that is not a list); `problem` says why.
bool pass_over_disk(
    file_replacement* save, int* kept, file_fingerprint* content, const char** problem)
{
    list_reading reading{};
    open_reader(reading.reader, list_file);
    *kept = 0;
    int seen[list_slots] = {};
    for (int i = 0; i < changes.added_count; i++)
        changes.on_disk[i] = 0;
    bool whole = true;
    if (reading.reader.opened.problem == file_fine) {
        if (read_count(reading)) {
            char cell[file_name_size];
            const char* cut = nullptr;
            for (int i = 0; i < reading.count && read_name(reading, cell, &cut); i++) {
                if (!keep_name_on_disk(cell, seen))
                    continue;
                ++*kept;
                if (save != nullptr)
                    write_value(*save, cell);
            }
        }
        finish_reading(reading);
        whole = reading.problem == nullptr;
    } else if (file_name_taken(list_file)) {
        reading.problem = TEXT_LIST_UNREADABLE;
        whole = false;
    }
    *content = reader_fingerprint(reading.reader);
    close_reader(reading.reader);
    *problem = reading.problem;
    return whole;
}

int additions_to_write()
{
    int count = 0;
    for (int i = 0; i < changes.added_count; i++)
        if (!added_already(i))
            count++;
    return count;
}

void write_additions(file_replacement& save)
{
    for (int i = 0; i < changes.added_count; i++)
        if (!added_already(i))
            write_value(save, changes.added[i]);
}

bool failed_write(const char* reason)
{
    std::snprintf(loaded.failure, sizeof loaded.failure, "%s", reason);
    show_save_failure(list_file, reason);
    return false;
}

bool failed_write(const file_outcome& outcome)
{
    char reason[reason_size];
    failure_reason(outcome, reason);
    return failed_write(reason);
}

// Before any read of the list (tests that set the tables by hand): the
// tables as they are.
bool write_tables_as_they_are()
{
    file_replacement save;
    begin_replacement(save, list_file);
    write_number_value(save, changes.current_count);
    for (int i = 0; i < changes.current_count; i++)
        write_value(save, changes.current[i]);
    if (!finish_replacement(save))
        return failed_write(save.outcome);
    warn_if_unsynced(list_file, save.unsynced);
    return true;
}

// The write would give list.txt the bytes it holds (`content`, from the
// pass that counted `kept`), or there is no list.txt and the list is
// empty: nothing is written, so a run that changed nothing leaves the
// folder as it found it, also where it may not write.
bool changes_nothing(int kept, int additions, const file_fingerprint& content)
{
    if (!content.present)
        return kept + additions == 0;
    file_replacement measure;
    begin_measure(measure);
    write_number_value(measure, kept + additions);
    int kept_again = 0;
    file_fingerprint again;
    const char* problem = nullptr;
    bool whole = pass_over_disk(&measure, &kept_again, &again, &problem);
    write_additions(measure);
    return whole && kept_again == kept && same_content(again, content)
        && same_content(measure.written, content);
}

// True when the platform proves list.txt untouched since it was last read
// or written whole (nothing is read).
bool list_untouched()
{
    file_reader reader;
    open_reader(reader, list_file);
    bool untouched = loaded.held[0] == '\0' && reader_proves_unchanged(reader, loaded.content);
    close_reader(reader);
    return untouched;
}

// The file as it is now, with this run's changes applied: the same list as
// the tables' unless another writer changed it meanwhile. Tried again when
// the file changes between the pass that counts and the write. Removals
// alone from a file untouched since it was read need no pass to count what
// stays: each takes one of its names, and the write's pass checks the rest.
bool write_merged(file_fingerprint* found, file_fingerprint* written, int* names)
{
    for (int attempt = 0; attempt < 5; attempt++) {
        int kept = 0;
        file_fingerprint content;
        const char* problem = nullptr;
        bool removals_only = changes.added_count == 0 && changes.removed_count > 0;
        if (attempt == 0 && removals_only && list_untouched()) {
            kept = loaded.names - changes.removed_count;
            content = loaded.content;
        } else if (!pass_over_disk(nullptr, &kept, &content, &problem)) {
            char reason[reason_size];
            std::snprintf(reason, sizeof reason, TEXT_CHANGED_ELSEWHERE_BECAUSE, problem);
            return failed_write(reason);
        }
        int additions = additions_to_write();
        *names = kept + additions;
        if (!removals_only && changes_nothing(kept, additions, content)) {
            *found = content;
            *written = content;
            return true;
        }
        file_replacement save;
        begin_replacement(save, list_file, &content);
        write_number_value(save, kept + additions);
        file_fingerprint again;
        int kept_again = 0;
        bool changed = !pass_over_disk(&save, &kept_again, &again, &problem) || kept_again != kept
            || !same_content(again, content);
        if (changed && save.outcome.problem == file_fine) {
            abandon_replacement(save);
            continue;  // changed between the passes: from the start
        }
        write_additions(save);
        if (finish_replacement(save)) {
            *found = content;
            *written = save.written;
            warn_if_unsynced(list_file, save.unsynced);
            return true;
        }
        if (save.outcome.problem != file_changed)
            return failed_write(save.outcome);
    }
    return failed_write(file_outcome{file_changed, 0});
}

void remember_base()
{
    loaded.base_count = changes.current_count;
    for (int i = 0; i < changes.current_count; i++)
        std::strcpy(loaded.base[i + 1], changes.current[i]);
}

}  // namespace

void read_list(void (*show_entry)(int index))
{
    loaded.known = true;
    loaded.held[0] = '\0';
    std::memset(loaded.cut, 0, sizeof loaded.cut);
    loaded.past_slots = 0;
    roll_back_unfinished_rewrites_near(list_file);
    list_reading reading{};
    open_reader(reading.reader, list_file);
    // A list untouched since it was written here is known past the slots.
    bool rest_known = loaded.names >= 0 && reader_proves_unchanged(reading.reader, loaded.content);
    int names = 0;
    if (reading.reader.opened.problem != file_fine) {
        if (file_name_taken(list_file))
            hold(TEXT_HELD_LIST_UNREADABLE);
    } else if (read_count(reading)) {
        lists = slot_count(reading.count);
        char scratch[file_name_size];
        const char* cut = nullptr;
        for (int i = 1; i <= reading.count; i++) {
            bool in_slot = i <= max_documents;
            if (!in_slot && rest_known)
                break;
            bool read = read_name(reading, in_slot ? list_name[i] : scratch, &cut);
            names += read ? 1 : 0;
            if (in_slot) {
                loaded.cut[i] = read ? cut : nullptr;
                if (show_entry != nullptr)
                    show_entry(i);
            } else if (read) {
                loaded.past_slots++;
            } else {
                break;
            }
        }
        if (rest_known)
            loaded.past_slots = loaded.names - names;
        else
            finish_reading(reading);
    } else {
        lists = slot_count(reading.count);
    }
    if (reading.problem != nullptr)
        hold(reading.problem);
    if (!rest_known || reading.problem != nullptr) {
        loaded.content = reader_fingerprint(reading.reader);
        loaded.names = reading.problem == nullptr ? names : -1;
    }
    close_reader(reading.reader);
    loaded.base_count = lists;
    for (int i = 1; i <= lists; i++)
        std::strcpy(loaded.base[i], list_name[i]);
    show_file_notices();
}

namespace {

// end_list() without the notices.
list_write_result write_list(int removed)
{
    if (loaded.known && loaded.held[0] != '\0') {
        std::snprintf(loaded.failure, sizeof loaded.failure, "%s", loaded.held);
        return list_not_written;
    }
    take_current(lists - removed);
    if (!loaded.known)
        return write_tables_as_they_are() ? list_written : list_not_written;
    take_changes();
    file_fingerprint found;
    file_fingerprint written;
    int names = -1;
    if (!write_merged(&found, &written, &names))
        return list_not_written;
    if (same_content(found, loaded.content)) {
        remember_base();
        loaded.content = written;
        loaded.names = names;
        return list_written;
    }
    // Another writer's list with this run's changes: the tables take it.
    std::memset(list_name, 0, sizeof list_name);
    std::memset(del_list, 0, sizeof del_list);
    lists = 0;
    read_list(nullptr);
    return list_merged;
}

}  // namespace

list_write_result end_list(int removed)
{
    list_write_result result = write_list(removed);
    show_file_notices();
    return result;
}

int listed_documents()
{
    return lists + (loaded.known ? loaded.past_slots : 0);
}

const char* list_held_reason()
{
    return loaded.known && loaded.held[0] != '\0' ? loaded.held : nullptr;
}

const char* list_entry_problem(int slot)
{
    if (slot < 1 || slot > max_documents)
        return TEXT_NO_SUCH_DOCUMENT;
    return entry_problem(list_name[slot], loaded.known ? loaded.cut[slot] : nullptr);
}

bool entry_can_be_opened(int slot)
{
    const char* problem = list_entry_problem(slot);
    if (problem == nullptr)
        return true;
    char text[file_name_size + reason_size];
    std::snprintf(text, sizeof text, TEXT_CANNOT_OPEN_DOCUMENT, list_name[slot], problem);
    show_message_box(TEXT_CANNOT_OPEN_CAPTION, text);
    return false;
}

bool list_change_allowed()
{
    const char* held = list_held_reason();
    if (held == nullptr)
        return true;
    show_save_failure(list_file, held);
    return false;
}

void leave_program()
{
    keep_unsaved_edits();
    if (list_held_reason() == nullptr && end_list(0) == list_not_written)
        leave_with_status_1(list_file, loaded.failure);
    std::exit(0);
}

void prepare_storage()
{
    prepare_exit_report();
}

void read_list_entries(entry_sink each_entry, file_reading& report)
{
    read_list_file_entries(list_file, each_entry, report);
}

void read_list_file_entries(const char* file_name, entry_sink each_entry, file_reading& report)
{
    report = file_reading{true, 0, nullptr, 0};
    report.problem = unfinished_save(file_name);
    if (report.problem != nullptr)
        return;
    list_reading reading{};
    open_reader(reading.reader, file_name);
    bool opened = reading.reader.opened.problem == file_fine;
    line_counter lines;
    open_line_counter(lines, file_name);
    if (!opened) {
        report.found = file_name_taken(file_name);
        if (report.found)
            note(reading, TEXT_HELD_LIST_UNREADABLE);
    } else if (read_count(reading)) {
        char entry_name[file_name_size];
        const char* cut = nullptr;
        for (int i = 1; i <= reading.count && read_name(reading, entry_name, &cut); i++) {
            handed_row_end = reader_offset(reading.reader);
            long long line = line_at(lines, handed_row_end);
            each_entry(i, entry_name, entry_problem(entry_name, cut), line);
        }
        finish_reading(reading);
        last_reading_content = reader_fingerprint(reading.reader);
    }
    close_line_counter(lines);
    close_reader(reading.reader);
    if (reading.problem != nullptr) {
        report.problem = held_reason(reading.problem);
        report.line = opened ? file_line_at(file_name, reading.problem_at) : 0;
    }
}

void forget_list()
{
    loaded = loaded_list{};
}

void forget_files()
{
    forget_document();
    forget_list();
}
