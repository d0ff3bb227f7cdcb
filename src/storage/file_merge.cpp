// Two passes over the aligned rows: the first counts the rows of the
// result (a document begins with its count), the second writes them. Both
// take every decision the same way, from the same rows. Rows the alignment
// matched by their hashes are compared for real in the second pass; should
// two different rows share a hash, the merge starts again with another
// seed, before anything is in place.
//
// The working storage is fixed: a hash per row of each input, the
// alignment, and a few offsets into each file, so that memory grows with
// the rows and never with their text. The text stays in the files and is
// read in order, in the first pass only where both sides changed rows.
#include "file_merge.h"

#include <cstdio>
#include <cstring>

#include "file_reader.h"
#include "file_readings.h"
#include "file_replacement.h"
#include "program_texts.h"
#include "row_diff.h"
#include "state.h"
#include "storage_memory.h"
#include "value_lines.h"

namespace {

enum input_id { base_input, ours_input, theirs_input };

struct merge_input {
    const char* file_name;
    long long rows;
    int theme;
    file_fingerprint content;
};

merge_input inputs[3];
merge_kind kind_now;
bool three_way;
row_hash seed;

// Each input's row hashes; where each 16th row begins in its file, so that
// the counting pass reads only the rows it looks at.
constexpr int checkpoint_every = 16;
row_hash hashes[3][merge_rows_most];
long long checkpoints[3][merge_rows_most / checkpoint_every + 1];
// The alignment. Three-way: the row of ours [0] and of theirs [1] matched
// with each row of the base. Two-way: [0] the row of theirs matched with
// each row of ours.
int partner[2][merge_rows_most];

// --- the hashes -----------------------------------------------------------------

int hashing;  // the input the sinks are given the rows of
bool too_many;

row_hash mixed(row_hash h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

row_hash hash_cell(row_hash h, const char* text)
{
    std::size_t length = std::strlen(text);
    for (std::size_t at = 0; at < length; at += 8) {
        unsigned long long word = 0;
        std::memcpy(&word, text + at, length - at < 8 ? length - at : 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    return mixed(h ^ length);
}

void hash_row(const char* name_cell, const char* description, const char* remark)
{
    long long row = inputs[hashing].rows++;
    if (row >= merge_rows_most) {
        too_many = true;
        return;
    }
    hashes[hashing][row] = hash_cell(hash_cell(hash_cell(seed, name_cell), description), remark);
    if ((row + 1) % checkpoint_every == 0)
        checkpoints[hashing][(row + 1) / checkpoint_every] = offset_after_handed_row();
}

void hash_entry(int, const char* entry_name, const char*, long long)
{
    hash_row(entry_name, "", "");
}

bool held(merge_report& report, const char* file_name, const char* problem, long long line)
{
    report.result = merge_held;
    report.held_file = file_name;
    report.problem = problem;
    report.line = line;
    return false;
}

bool read_input(input_id which, const char* file_name, merge_report& report)
{
    merge_input& input = inputs[which];
    input = merge_input{file_name, 0, 0, {}};
    hashing = which;
    too_many = false;
    file_reading reading{};
    last_reading_content = file_fingerprint{};
    reading_content_wanted = true;
    if (kind_now == merge_documents)
        read_document_rows(file_name, hash_row, reading);
    else
        read_list_file_entries(file_name, hash_entry, reading);
    reading_content_wanted = false;
    input.theme = reading.theme;
    input.content = last_reading_content;
    if (!reading.found)
        return held(report, file_name, TEXT_NO_SUCH_FILE, 0);
    if (reading.problem != nullptr)
        return held(report, file_name, reading.problem, reading.line);
    if (too_many) {
        report.result = merge_too_large;
        report.held_file = file_name;
        return false;
    }
    return true;
}

// --- reading the rows themselves --------------------------------------------------

struct merge_row {
    char cells[3][text_size];
};

struct row_cursor {
    file_reader reader;
    input_id input;
    long long next;  // the row the next read gives
    bool open;
    bool in_order;  // the writing pass: from the start, every byte, fingerprinted
};

row_cursor cursors[3];
merge_row skipped;

void read_row(row_cursor& cursor, merge_row& row)
{
    file_reader& reader = cursor.reader;
    if (kind_now == merge_documents) {
        file_read_word(reader, row.cells[0], name_size);
        file_read_word(reader, row.cells[1], text_size);
        file_read_word(reader, row.cells[2], text_size);
    } else {
        file_read_word(reader, row.cells[0], file_name_size);
        row.cells[1][0] = '\0';
        row.cells[2][0] = '\0';
    }
    cursor.next++;
}

// The count, and a document's theme where rows follow (the empty form "0"
// has none).
void skip_header(row_cursor& cursor)
{
    int value = 0;
    file_read_number(cursor.reader, &value);
    if (kind_now == merge_documents && inputs[cursor.input].rows > 0)
        file_read_number(cursor.reader, &value);
    cursor.next = 0;
}

// The writing pass reads every byte of each input, fingerprinted; the
// counting pass skips from checkpoint to checkpoint to the rows it looks at.
void open_cursor(row_cursor& cursor, input_id input, bool in_order)
{
    cursor.input = input;
    cursor.in_order = in_order;
    cursor.open = true;
    open_reader(cursor.reader, inputs[input].file_name);
    cursor.reader.fingerprinting = in_order;
    skip_header(cursor);
}

void close_cursor(row_cursor& cursor)
{
    if (cursor.open)
        close_reader(cursor.reader);
    cursor.open = false;
}

// Puts the cursor before `row`, never behind it (each pass asks for the
// rows of an input in order): in the counting pass from the checkpoint
// before it, when that lies ahead.
void cursor_to(row_cursor& cursor, long long row)
{
    long long mark = row / checkpoint_every;
    if (!cursor.in_order && mark > 0 && mark * checkpoint_every > cursor.next) {
        reader_skip_to(cursor.reader, checkpoints[cursor.input][mark]);
        cursor.next = mark * checkpoint_every;
    }
    while (cursor.next < row)
        read_row(cursor, skipped);
}

bool same_row(const merge_row& a, const merge_row& b)
{
    for (int c = 0; c < 3; c++)
        if (std::strcmp(a.cells[c], b.cells[c]) != 0)
            return false;
    return true;
}

// --- the result -------------------------------------------------------------------

struct merge_walk {
    bool writing;  // false: the counting pass
    file_replacement* save;
    long long rows;  // given to the result so far
    bool unequal;    // rows the alignment took as equal are not
    merge_report* report;
};

merge_walk walk;

void emit(const merge_row& row)
{
    walk.rows++;
    if (!walk.writing)
        return;
    write_value(*walk.save, row.cells[0]);
    if (kind_now == merge_documents) {
        write_value(*walk.save, row.cells[1]);
        write_value(*walk.save, row.cells[2]);
    }
}

void note_conflict(conflict_kind kind, long long rows)
{
    if (!walk.writing)
        return;
    merge_report& report = *walk.report;
    if (report.conflicts < reported_conflicts)
        report.conflict[report.conflicts]
            = merge_conflict{kind, kind == conflict_theme ? 0 : walk.rows + 1, rows};
    report.conflicts++;
}

// `count` rows of an input, given to the result or passed over.
void pass_rows(input_id input, long long from, long long count, bool given)
{
    if (!walk.writing) {
        if (given)
            walk.rows += count;
        return;
    }
    cursor_to(cursors[input], from);
    merge_row& row = skipped;
    for (long long i = 0; i < count; i++) {
        read_row(cursors[input], row);
        if (given)
            emit(row);
    }
}

// Rows the alignment matched in two or three inputs: in the writing pass
// read from each and compared; the first input's are given when `given`.
merge_row compared[3];

void pass_equal_rows(
    const input_id* which, const long long* from, int count_of_inputs, long long count, bool given)
{
    if (!walk.writing) {
        if (given)
            walk.rows += count;
        return;
    }
    for (int k = 0; k < count_of_inputs; k++)
        cursor_to(cursors[which[k]], from[k]);
    for (long long i = 0; i < count; i++) {
        for (int k = 0; k < count_of_inputs; k++) {
            read_row(cursors[which[k]], compared[k]);
            if (k > 0 && !same_row(compared[0], compared[k]))
                walk.unequal = true;
        }
        if (given)
            emit(compared[0]);
    }
}

// --- a stretch that both sides changed ------------------------------------------------

constexpr int chunk_most = 1024;
merge_row chunk_rows[3][chunk_most];
int chunk_size[3];

enum row_fate { fate_kept, fate_changed, fate_deleted };
row_fate fates[2][chunk_most];
int fate_row[2][chunk_most];       // the side's row of a kept or changed base row
int gap_first[2][chunk_most + 1];  // the side's rows added before base row g
int gap_count[2][chunk_most + 1];

void load_chunk(input_id input, long long from, long long count)
{
    chunk_size[input] = static_cast<int>(count);
    row_cursor& cursor = cursors[input];
    cursor_to(cursor, from);
    for (int i = 0; i < count; i++)
        read_row(cursor, chunk_rows[input][i]);
}

// What one side did to each row of the base in the chunk, from the
// alignment: matched rows are kept (if they are the same for real), and
// between two matches the base's rows the side has not are changed into
// the side's rows there, one for one, the rest deleted or added.
void side_fates(int side, long long base_from, long long side_from)
{
    const input_id side_input = side == 0 ? ours_input : theirs_input;
    const int base_rows = chunk_size[base_input];
    const int side_rows = chunk_size[side_input];
    for (int g = 0; g <= base_rows; g++)
        gap_count[side][g] = 0;
    int r = 0;
    int s = 0;
    for (;;) {
        int next = r;
        while (next < base_rows && partner[side][base_from + next] < 0)
            next++;
        int side_next = next < base_rows
            ? static_cast<int>(partner[side][base_from + next] - side_from)
            : side_rows;
        int paired = next - r < side_next - s ? next - r : side_next - s;
        for (int t = 0; t < next - r; t++) {
            fates[side][r + t] = t < paired ? fate_changed : fate_deleted;
            fate_row[side][r + t] = s + t;
        }
        gap_first[side][r + paired] = s + paired;
        gap_count[side][r + paired] = side_next - s - paired;
        if (next >= base_rows)
            break;
        bool same = same_row(chunk_rows[base_input][next], chunk_rows[side_input][side_next]);
        fates[side][next] = same ? fate_kept : fate_changed;
        fate_row[side][next] = side_next;
        r = next + 1;
        s = side_next + 1;
    }
}

// A row theirs added that ours added too: in a document at the same
// place, in a list anywhere in the stretch (a name is listed once).
bool ours_added(const merge_row& row, int gap)
{
    const int base_rows = chunk_size[base_input];
    for (int g = 0; g <= base_rows; g++) {
        if (kind_now == merge_documents && g != gap)
            continue;
        for (int i = 0; i < gap_count[0][g]; i++)
            if (same_row(row, chunk_rows[ours_input][gap_first[0][g] + i]))
                return true;
        if (kind_now == merge_lists && g < base_rows && fates[0][g] == fate_changed
            && same_row(row, chunk_rows[ours_input][fate_row[0][g]]))
            return true;
    }
    return false;
}

void emit_additions(int gap)
{
    for (int i = 0; i < gap_count[0][gap]; i++)
        emit(chunk_rows[ours_input][gap_first[0][gap] + i]);
    for (int i = 0; i < gap_count[1][gap]; i++) {
        const merge_row& row = chunk_rows[theirs_input][gap_first[1][gap] + i];
        if (!ours_added(row, gap))
            emit(row);
    }
}

// Both sides changed the row: cell by cell where they changed different
// cells, otherwise both rows.
void merge_changed_rows(const merge_row& base, const merge_row& ours, const merge_row& theirs)
{
    if (same_row(ours, theirs)) {
        emit(ours);
        return;
    }
    static merge_row merged;
    for (int c = 0; c < 3; c++) {
        const char* taken = ours.cells[c];
        if (std::strcmp(ours.cells[c], base.cells[c]) == 0)
            taken = theirs.cells[c];
        else if (std::strcmp(theirs.cells[c], base.cells[c]) != 0
            && std::strcmp(theirs.cells[c], ours.cells[c]) != 0) {
            note_conflict(conflict_cells, 2);
            emit(ours);
            emit(theirs);
            return;
        }
        std::strcpy(merged.cells[c], taken);
    }
    emit(merged);
}

void merge_document_row(int r)
{
    row_fate o = fates[0][r];
    row_fate t = fates[1][r];
    const merge_row& base = chunk_rows[base_input][r];
    const merge_row& ours = chunk_rows[ours_input][fate_row[0][r]];
    const merge_row& theirs = chunk_rows[theirs_input][fate_row[1][r]];
    if (o == fate_kept && t == fate_kept)
        emit(base);
    else if (o == fate_kept || t == fate_kept) {
        if (o == fate_changed)
            emit(ours);
        if (t == fate_changed)
            emit(theirs);
    } else if (o == fate_deleted && t == fate_changed) {
        note_conflict(conflict_ours_deleted, 1);
        emit(theirs);
    } else if (o == fate_changed && t == fate_deleted) {
        note_conflict(conflict_theirs_deleted, 1);
        emit(ours);
    } else if (o == fate_changed && t == fate_changed) {
        merge_changed_rows(base, ours, theirs);
    }
}

// A list entry is a name: one a side does not keep is removed, and what a
// side put in its place is an addition.
void merge_list_entry(int r)
{
    row_fate o = fates[0][r];
    row_fate t = fates[1][r];
    if (o == fate_kept && t == fate_kept) {
        emit(chunk_rows[base_input][r]);
        return;
    }
    if (o == fate_changed)
        emit(chunk_rows[ours_input][fate_row[0][r]]);
    if (t == fate_changed) {
        const merge_row& theirs = chunk_rows[theirs_input][fate_row[1][r]];
        if (!ours_added(theirs, r))
            emit(theirs);
    }
}

void merge_loaded_chunk(long long base_from, long long ours_from, long long theirs_from)
{
    side_fates(0, base_from, ours_from);
    side_fates(1, base_from, theirs_from);
    const int base_rows = chunk_size[base_input];
    for (int g = 0;; g++) {
        emit_additions(g);
        if (g == base_rows)
            break;
        if (kind_now == merge_documents)
            merge_document_row(g);
        else
            merge_list_entry(g);
    }
}

bool side_unchanged(
    int side, long long base_from, long long base_to, long long side_from, long long side_to)
{
    if (side_to - side_from != base_to - base_from)
        return false;
    for (long long r = base_from; r < base_to; r++)
        if (partner[side][r] < 0)
            return false;
    return true;
}

bool same_hashes(input_id a, long long a_from, input_id b, long long b_from, long long count)
{
    for (long long i = 0; i < count; i++)
        if (hashes[a][a_from + i] != hashes[b][b_from + i])
            return false;
    return true;
}

// The base's rows [i, i_to) became ours' [j, j_to) and theirs' [k, k_to).
void merge_stretch(
    long long i, long long i_to, long long j, long long j_to, long long k, long long k_to)
{
    if (side_unchanged(0, i, i_to, j, j_to)) {
        const input_id which[2] = {base_input, ours_input};
        const long long from[2] = {i, j};
        pass_equal_rows(which, from, 2, i_to - i, false);
        pass_rows(theirs_input, k, k_to - k, true);
        return;
    }
    if (side_unchanged(1, i, i_to, k, k_to)) {
        const input_id which[2] = {base_input, theirs_input};
        const long long from[2] = {i, k};
        pass_equal_rows(which, from, 2, i_to - i, false);
        pass_rows(ours_input, j, j_to - j, true);
        return;
    }
    if (i_to - i <= chunk_most && j_to - j <= chunk_most && k_to - k <= chunk_most) {
        load_chunk(base_input, i, i_to - i);
        load_chunk(ours_input, j, j_to - j);
        load_chunk(theirs_input, k, k_to - k);
        merge_loaded_chunk(i, j, k);
        return;
    }
    // Too many rows to merge one by one: both sides' rows, ours first,
    // once where they are the same.
    pass_rows(base_input, i, i_to - i, false);
    if (j_to - j == k_to - k && same_hashes(ours_input, j, theirs_input, k, k_to - k)) {
        const input_id which[2] = {ours_input, theirs_input};
        const long long from[2] = {j, k};
        pass_equal_rows(which, from, 2, j_to - j, true);
        return;
    }
    if (i_to > i)
        note_conflict(conflict_region, (j_to - j) + (k_to - k));
    pass_rows(ours_input, j, j_to - j, true);
    pass_rows(theirs_input, k, k_to - k, true);
}

void walk_three_way()
{
    const long long base_rows = inputs[base_input].rows;
    const long long ours_rows = inputs[ours_input].rows;
    const long long theirs_rows = inputs[theirs_input].rows;
    const int* in_ours = partner[0];
    const int* in_theirs = partner[1];
    long long i = 0, j = 0, k = 0;
    for (;;) {
        long long run = 0;
        while (i + run < base_rows && in_ours[i + run] == j + run && in_theirs[i + run] == k + run)
            run++;
        const input_id which[3] = {ours_input, base_input, theirs_input};
        const long long from[3] = {j, i, k};
        pass_equal_rows(which, from, 3, run, true);
        i += run;
        j += run;
        k += run;
        if (i == base_rows && j == ours_rows && k == theirs_rows)
            return;
        long long i_to = i;
        while (i_to < base_rows && (in_ours[i_to] < 0 || in_theirs[i_to] < 0))
            i_to++;
        long long j_to = i_to < base_rows ? in_ours[i_to] : ours_rows;
        long long k_to = i_to < base_rows ? in_theirs[i_to] : theirs_rows;
        merge_stretch(i, i_to, j, j_to, k, k_to);
        i = i_to;
        j = j_to;
        k = k_to;
    }
}

// No base: the rows both files have once, in their order, and between two
// of them the rows only one has, ours first.
void walk_two_way()
{
    const long long ours_rows = inputs[ours_input].rows;
    const long long theirs_rows = inputs[theirs_input].rows;
    const int* in_theirs = partner[0];
    long long i = 0, k = 0;
    for (;;) {
        long long run = 0;
        while (i + run < ours_rows && in_theirs[i + run] == k + run)
            run++;
        const input_id which[2] = {ours_input, theirs_input};
        const long long from[2] = {i, k};
        pass_equal_rows(which, from, 2, run, true);
        i += run;
        k += run;
        if (i == ours_rows && k == theirs_rows)
            return;
        long long i_to = i;
        while (i_to < ours_rows && in_theirs[i_to] < 0)
            i_to++;
        long long k_to = i_to < ours_rows ? in_theirs[i_to] : theirs_rows;
        pass_rows(ours_input, i, i_to - i, true);
        pass_rows(theirs_input, k, k_to - k, true);
        i = i_to;
        k = k_to;
    }
}

void walk_rows()
{
    if (three_way)
        walk_three_way();
    else
        walk_two_way();
}

int merged_theme()
{
    int ours = inputs[ours_input].theme;
    int theirs = inputs[theirs_input].theme;
    int base = three_way ? inputs[base_input].theme : 0;
    if (ours == base || ours == theirs)
        return theirs;
    if (theirs != base)
        note_conflict(conflict_theme, 0);
    return ours;
}

// --- the passes -------------------------------------------------------------------

enum pass_outcome { pass_done, pass_again };

void each_cursor(bool open, bool in_order)
{
    for (int input = three_way ? base_input : ours_input; input <= theirs_input; input++) {
        close_cursor(cursors[input]);
        if (open)
            open_cursor(cursors[input], static_cast<input_id>(input), in_order);
    }
}

long long count_rows()
{
    walk = merge_walk{false, nullptr, 0, false, nullptr};
    each_cursor(true, false);
    walk_rows();
    each_cursor(false, false);
    return walk.rows;
}

// The inputs still hold what the first reading hashed.
bool inputs_unchanged()
{
    bool same = true;
    for (int input = three_way ? base_input : ours_input; input <= theirs_input; input++) {
        file_fingerprint now = reader_fingerprint(cursors[input].reader);
        if (!same_content(now, inputs[input].content))
            same = false;
    }
    return same;
}

pass_outcome write_result(const merge_files_named& files, long long rows, merge_report& report)
{
    static file_replacement save;
    begin_replacement(save, files.ours, &inputs[ours_input].content);
    if (files.keep_version)
        keep_replaced_version(save, files.ours);
    report.conflicts = 0;
    walk = merge_walk{true, &save, 0, false, &report};
    write_number_value(save, static_cast<int>(rows));
    if (kind_now == merge_documents)
        write_number_value(save, merged_theme());
    bool unchanged = false;
    // Ours is read while its save is open: under the folder's lock.
    if (begin_copy_from_target(save)) {
        each_cursor(true, true);
        walk_rows();
        unchanged = inputs_unchanged();
        each_cursor(false, true);
        end_copy_from_target(save);
    }
    bool again = walk.unequal || walk.rows != rows;
    if (again || !unchanged)
        abandon_replacement(save);
    if (!finish_replacement(save)) {
        if (again && save.outcome.problem == file_fine)
            return pass_again;
        report.result = merge_failed;
        file_outcome why = save.outcome;
        if (why.problem == file_fine)
            why = file_outcome{file_changed, 0};
        failure_reason(why, report.reason);
        return pass_done;
    }
    report.rows = rows;
    report.version_outcome = save.version_outcome;
    report.result = report.conflicts > 0 ? merge_conflicts : merge_clean;
    return pass_done;
}

bool read_inputs(const merge_files_named& files, merge_report& report)
{
    if (three_way && !read_input(base_input, files.base, report))
        return false;
    return read_input(ours_input, files.ours, report)
        && read_input(theirs_input, files.theirs, report);
}

void align_inputs()
{
    const int ours_rows = static_cast<int>(inputs[ours_input].rows);
    const int theirs_rows = static_cast<int>(inputs[theirs_input].rows);
    if (!three_way) {
        align_rows(hashes[ours_input], ours_rows, hashes[theirs_input], theirs_rows, partner[0]);
        return;
    }
    const int base_rows = static_cast<int>(inputs[base_input].rows);
    align_rows(hashes[base_input], base_rows, hashes[ours_input], ours_rows, partner[0]);
    align_rows(hashes[base_input], base_rows, hashes[theirs_input], theirs_rows, partner[1]);
}

}  // namespace

void merge_files(const merge_files_named& files, merge_report& report)
{
    report = merge_report{};
    kind_now = files.kind;
    three_way = files.base != nullptr;
    for (int attempt = 1; attempt <= 3; attempt++) {
        seed = mixed(0x2545F4914F6CDD1DULL * static_cast<row_hash>(attempt));
        if (!read_inputs(files, report))
            return;
        align_inputs();
        long long rows = count_rows();
        if (write_result(files, rows, report) == pass_done)
            return;
    }
    report.result = merge_failed;
    std::snprintf(report.reason, sizeof report.reason, TEXT_ROW_HASHES_COLLIDE);
}
