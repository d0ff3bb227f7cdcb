// Typing at a prompt, from any terminal bytes: the line and its echo stay
// inside their buffers and the grid, and every word or number taken from it
// goes into a small cell without passing its end, terminated, cut only at a
// character boundary.
//
// Input: the cell size (1..32) from the first byte; which takes are words and
// which numbers from the second (one bit per take, six takes round); the
// echo's start row and column from the third and fourth; whether the line is
// typed nearly full first from the fifth (low four bits all set: typing so
// much is slow, so only one input in sixteen does it); then the terminal bytes.
#include <cstdint>
#include <cstring>

#include "fuzz_checks.h"
#include "gbk.h"
#include "key_decoder.h"
#include "line_input.h"
#include "screen_grid.h"

namespace {

constexpr size_t cell_guard = 16;
line_input line;
screen_grid grid;

bool stream_space(unsigned char byte)
{
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

// After every key: the line's counts and the grid's cursor. The whole grid is
// checked when a line ends and after the last key.
void check_line()
{
    FUZZ_CHECK(line.length >= 0 && line.length <= line_capacity);
    FUZZ_CHECK(line.read_at >= 0 && line.read_at <= line.length);
    if (line.complete)
        FUZZ_CHECK(line.length > 0 && line.text[line.length - 1] == '\n');
    FUZZ_CHECK(grid.row >= 0 && grid.row < screen_rows);
    FUZZ_CHECK(grid.column >= 0 && grid.column < screen_columns);
}

// The word just taken began at the first non-space from `from` and ends at
// read_at; the cell must hold its first bytes, all of them if they fit, else
// as many whole characters as fit.
void check_word_cell(const char* cell, size_t size, int from)
{
    for (size_t i = size; i < size + cell_guard; i++)
        FUZZ_CHECK(static_cast<unsigned char>(cell[i]) == 0xA5);
    FUZZ_CHECK(terminated_within(cell, size));
    int end = line.read_at;
    int start = from;
    while (start < end && stream_space(line.text[start]))
        start++;
    FUZZ_CHECK(start < end);
    size_t word_length = static_cast<size_t>(end - start);
    size_t kept = std::strlen(cell);
    const unsigned char* word = line.text + start;
    FUZZ_CHECK(kept <= word_length && std::memcmp(cell, word, kept) == 0);
    if (kept == word_length)
        return;
    FUZZ_CHECK(kept + 2 >= size);  // short only by the half of a character that did not fit
    size_t boundary = 0;
    while (boundary < kept)
        boundary += gbk_lead_byte(word[boundary]) ? 2 : 1;
    FUZZ_CHECK(boundary == kept);
}

// Takes values from the completed line until it is used up.
void take_all(size_t cell_size, unsigned pattern)
{
    for (int take = 0;; take++) {
        bool number = ((pattern >> (take % 6)) & 1) != 0;
        take_result result;
        if (number) {
            int value = 12345;
            result = line_take_number(line, &value);
        } else {
            char cell[32 + cell_guard];
            std::memset(cell, 0xA5, sizeof cell);
            int from = line.read_at;
            result = line_take_word(line, cell, cell_size);
            if (result == take_done)
                check_word_cell(cell, cell_size, from);
        }
        check_line();
        if (result == take_need_line)
            return;
        if (result == take_failed) {
            line_clear_failure(line);
            FUZZ_CHECK(!line.failed);
            return;
        }
    }
}

void type(const key_press& press, size_t cell_size, unsigned pattern)
{
    bool completed = line_input_type(line, grid, press);
    check_line();
    FUZZ_CHECK(completed == line.complete);
    if (completed) {
        check_grid(grid);
        take_all(cell_size, pattern);
    }
}

// A line a few bytes short of its capacity, so that the input's own keys
// meet the limit.
void type_nearly_full_line()
{
    key_press letter = {1, {'a', 0}, false};
    for (int i = 0; i < line_capacity - 8; i++)
        line_input_type(line, grid, letter);
    check_line();
    check_grid(grid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    size_t cell_size = 1 + data[0] % 32;
    unsigned pattern = data[1];
    bool nearly_full = (data[4] & 0x0F) == 0x0F;
    grid_clear(grid);
    grid_move(grid, data[2] % screen_rows, data[3] % screen_columns);
    line_input_reset(line);

    if (nearly_full)
        type_nearly_full_line();
    key_decoder decoder;
    key_decoder_reset(decoder);
    for (size_t at = 5; at < size; at++) {
        key_press presses[4];
        int got = key_presses_from_bytes(decoder, data + at, 1, presses, 4);
        for (int i = 0; i < got; i++)
            type(presses[i], cell_size, pattern);
    }
    key_press presses[2];
    int got = key_presses_at_timeout(decoder, presses, 2);
    for (int i = 0; i < got; i++)
        type(presses[i], cell_size, pattern);
    check_grid(grid);
    return 0;
}
