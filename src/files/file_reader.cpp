#include "file_reader.h"

#include <cstdint>
#include <cstring>

#include "extraction.h"
#include "file_platform.h"
#include "put_word.h"

namespace {

// The largest cell a word is read into: a description or remark.
constexpr std::size_t largest_word = 500;

// Eight bytes from `at`, the first in the lowest place whatever the
// machine's byte order.
std::uint64_t eight_bytes(const unsigned char* at)
{
    std::uint64_t bytes = 0;
    for (int i = 7; i >= 0; i--)
        bytes = bytes << 8 | at[i];
    return bytes;
}

// The place of the first byte marked 0x80 in `marks` (not 0).
std::size_t first_marked(std::uint64_t marks)
{
#if defined(__GNUC__)
    return static_cast<std::size_t>(__builtin_ctzll(marks)) / 8;
#else
    std::size_t place = 0;
    for (; (marks & 0x80) == 0; marks >>= 8)
        place++;
    return place;
#endif
}

// Eight bytes at a time: a byte of 0x80 in each place where `bytes` holds
// whitespace or NUL, and 0 in every other place. Exact, with no carry from
// one byte into the next.
std::uint64_t stopping_bytes(std::uint64_t bytes)
{
    const std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t high = 0x80 * ones;
    const std::uint64_t low = 0x7F * ones;
    auto zero = [&](std::uint64_t v) { return ~(((v & low) + low) | v | low); };
    std::uint64_t seven = bytes & low;
    // 0x09 to 0x0D: the low seven bits at least 9 and below 14, the top one clear.
    std::uint64_t controls = (seven + (0x80 - 0x09) * ones) & ~(seven + (0x80 - 0x0E) * ones);
    return zero(bytes) | zero(bytes ^ (0x20 * ones)) | (controls & ~bytes & high);
}

// The first byte from `at` that is whitespace or NUL, or `end`: eight at a
// time while none is among them (a word is mostly such bytes).
const unsigned char* past_plain_bytes(const unsigned char* at, const unsigned char* end)
{
    for (; end - at >= 8; at += 8)
        if (std::uint64_t stops = stopping_bytes(eight_bytes(at)))
            return at + first_marked(stops);
    while (at < end && *at != 0 && !stream_space(*at))
        at++;
    return at;
}

// The same for the bytes that are not printable ASCII (0x21 to 0x7E):
// whitespace, NUL, other control bytes, DEL and every byte from 0x80.
std::uint64_t unprintable_bytes(std::uint64_t bytes)
{
    const std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t high = 0x80 * ones;
    const std::uint64_t low = 0x7F * ones;
    std::uint64_t seven = bytes & low;
    std::uint64_t printable = (seven + (0x80 - 0x21) * ones) & ~(seven + (0x80 - 0x7F) * ones);
    return ~(printable & ~bytes) & high;
}

// The first byte from `at` that is not printable ASCII, or `end`.
const unsigned char* past_printable_bytes(const unsigned char* at, const unsigned char* end)
{
    for (; end - at >= 8; at += 8)
        if (std::uint64_t stops = unprintable_bytes(eight_bytes(at)))
            return at + first_marked(stops);
    while (at<end&& * at> 0x20 && *at < 0x7F)
        at++;
    return at;
}

// What each of 64 bytes is, byte i at bit i: whitespace, NUL, and not
// printable ASCII (0x21 to 0x7E; whitespace and NUL among them).
struct byte_classes {
    std::uint64_t space;
    std::uint64_t nul;
    std::uint64_t unprintable;
};

#if defined(__SSE2__)
// Sixteen bytes at a time, as the compiler's vectors do them.
using sixteen_bytes = unsigned char __attribute__((vector_size(16)));
using sixteen_marks = char __attribute__((vector_size(16)));

std::uint64_t marked(sixteen_marks marks)
{
    return static_cast<std::uint16_t>(__builtin_ia32_pmovmskb128(marks));
}

byte_classes classify_64(const unsigned char* at)
{
    byte_classes classes{0, 0, 0};
    for (int part = 0; part < 4; part++) {
        sixteen_bytes bytes;
        std::memcpy(&bytes, at + 16 * part, sizeof bytes);
        auto space = (sixteen_bytes(bytes - 0x09) <= 0x0D - 0x09) | (bytes == 0x20);
        auto printable = sixteen_bytes(bytes - 0x21) <= 0x7E - 0x21;
        int shift = 16 * part;
        classes.space |= marked(sixteen_marks(space)) << shift;
        classes.nul |= marked(sixteen_marks(bytes == 0)) << shift;
        classes.unprintable |= marked(sixteen_marks(~printable)) << shift;
    }
    return classes;
}
#else
byte_classes classify_64(const unsigned char* at)
{
    byte_classes classes{0, 0, 0};
    for (int i = 0; i < 64; i++) {
        std::uint64_t bit = std::uint64_t{1} << i;
        if (stream_space(at[i]))
            classes.space |= bit;
        if (at[i] == 0)
            classes.nul |= bit;
        if (at[i] <= 0x20 || at[i] >= 0x7F)
            classes.unprintable |= bit;
    }
    return classes;
}
#endif

// The place of the lowest bit set in `bits` (not 0).
unsigned lowest_bit(std::uint64_t bits)
{
#if defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(bits));
#else
    unsigned place = 0;
    for (; (bits & 1) == 0; bits >>= 1)
        place++;
    return place;
#endif
}

// A survey's words, the one under way `length` bytes long when `in_word`.
struct survey_run {
    word_survey& survey;
    long long most;
    bool in_word;
    std::size_t length;
};

void end_word(survey_run& run)
{
    std::size_t& longest = run.survey.longest[run.survey.words % 3];
    if (run.length > longest)
        longest = run.length;
    run.survey.words++;
    run.in_word = false;
}

// Surveys 64 bytes at a time from `at` while as many are left: the word
// boundaries of a block from one mask of its whitespace. True, with `at`
// there, at the start of the word past `most`.
bool survey_blocks(survey_run& run, const unsigned char*& at, const unsigned char* end)
{
    for (; end - at >= 64; at += 64) {
        byte_classes bytes = classify_64(at);
        std::uint64_t surveyed = ~std::uint64_t{0};
        unsigned i = 0;
        bool stopped = false;
        while (i < 64) {
            if (run.in_word) {
                std::uint64_t spaces = bytes.space >> i << i;
                if (spaces == 0) {
                    run.length += 64 - i;
                    break;
                }
                unsigned word_end = lowest_bit(spaces);
                run.length += word_end - i;
                end_word(run);
                i = word_end;
            }
            std::uint64_t words = ~bytes.space >> i << i;
            if (words == 0)
                break;
            i = lowest_bit(words);
            if (run.survey.words == run.most) {
                surveyed = i == 0 ? 0 : ~std::uint64_t{0} >> (64 - i);
                stopped = true;
                break;
            }
            run.in_word = true;
            run.length = 0;
        }
        if ((bytes.unprintable & ~bytes.space & surveyed) != 0)
            run.survey.printable = false;
        if ((bytes.nul & surveyed) != 0)
            run.survey.nul = true;
        if (stopped) {
            at += i;
            return true;
        }
    }
    return false;
}

// Fills the buffer from the file; false at the end. A read error counts as
// the end of the file, as it does for a stream, and is noted.
void hand_to_tap(file_reader& reader)
{
    if (reader.tap.take != nullptr && reader.length > reader.tapped)
        reader.tap.take(
            reader.tap.context, reader.buffer + reader.tapped, reader.length - reader.tapped);
    reader.tapped = reader.length;
}

bool refill(file_reader& reader)
{
    hand_to_tap(reader);
    while (!reader.at_end) {
        std::size_t got = 0;
        file_outcome read
            = platform_calls().read_some(reader.file, reader.buffer, reader.block, &got);
        if (read.problem == file_fine && got > 0) {
            reader.length = got;
            reader.position = 0;
            reader.tapped = 0;
            if (reader.fingerprinting)
                fingerprint_bytes(reader.taken, reader.buffer, reader.length);
            else
                reader.taken.size += got;
            reader.taken.hashed = reader.taken.hashed && reader.fingerprinting;
            return true;
        }
        if (read.problem != file_fine)
            reader.read_error = true;
        reader.at_end = true;
    }
    return false;
}

// The next byte without taking it, or -1 at the end.
int peek_byte(file_reader& reader)
{
    if (reader.position < reader.length)
        return reader.buffer[reader.position];
    return refill(reader) ? reader.buffer[0] : -1;
}

// Skips whitespace, noting a run that is not exactly one CR LF.
void skip_space(file_reader& reader)
{
    // The common case first: one CR LF within the buffer.
    if (reader.position + 2 < reader.length && reader.buffer[reader.position] == '\r'
        && reader.buffer[reader.position + 1] == '\n'
        && !stream_space(reader.buffer[reader.position + 2])) {
        reader.position += 2;
        return;
    }
    int run = 0;
    bool line_end = true;
    for (int byte = peek_byte(reader); stream_space(byte); byte = peek_byte(reader)) {
        line_end = line_end && run < 2 && byte == (run == 0 ? '\r' : '\n');
        run++;
        reader.position++;
    }
    if (run > 0 && (run != 2 || !line_end))
        reader.lines_only = false;
}

// Skips whitespace; false (and the reader failed) when nothing else is left.
bool start_value(file_reader& reader)
{
    if (reader.failed)
        return false;
    skip_space(reader);
    if (peek_byte(reader) < 0) {
        reader.failed = true;
        return false;
    }
    return true;
}

}  // namespace

void open_reader(file_reader& reader, const char* file_name)
{
    reader.file = no_platform_file;
    reader.length = 0;
    reader.block = sizeof reader.buffer;
    reader.position = 0;
    reader.at_end = true;
    reader.failed = false;
    reader.read_error = false;
    reader.taken = empty_fingerprint();
    reader.taken.present = false;
    reader.fingerprinting = true;
    reader.in_word = false;
    reader.lines_only = true;
    reader.tap = reader_tap{nullptr, nullptr};
    reader.tapped = 0;
    reader.opened = file_outcome{file_missing, 0};
    if (file_name == nullptr)
        return;
    reader.opened = platform_calls().open_for_reading(file_name, &reader.file);
    if (reader.opened.problem != file_fine)
        return;
    reader.at_end = false;
    reader.taken.present = true;
    // Taken before the first byte: a change made while the file is read, or
    // after, shows as another stamp.
    if (platform_calls().stamp_of(reader.file, &reader.taken.stamp).problem != file_fine)
        reader.taken.stamp.proves = false;
}

void close_reader(file_reader& reader)
{
    platform_calls().close(reader.file);
    reader.file = no_platform_file;
    reader.at_end = true;
}

void open_reader_at(file_reader& reader, const char* file_name, long long offset)
{
    open_reader(reader, file_name);
    reader.fingerprinting = false;
    reader_skip_to(reader, offset);
}

void reader_skip_to(file_reader& reader, long long offset)
{
    if (reader.taken.size - static_cast<long long>(reader.length - reader.position) >= offset)
        return;
    while (reader.taken.size < offset && refill(reader))
        reader.position = reader.length;
    long long past = reader.taken.size - offset;  // bytes of the buffer at or after offset
    if (past > 0)
        reader.position = reader.length - static_cast<std::size_t>(past);
}

void tap_reader(file_reader& reader, const reader_tap& tap)
{
    reader.tap = tap;
    reader.tapped = reader.position;
}

void untap_reader(file_reader& reader)
{
    if (reader.tap.take != nullptr && reader.position > reader.tapped)
        reader.tap.take(
            reader.tap.context, reader.buffer + reader.tapped, reader.position - reader.tapped);
    reader.tapped = reader.position;
    reader.tap = reader_tap{nullptr, nullptr};
}

const unsigned char* file_read_block(file_reader& reader, std::size_t* length)
{
    if (reader.position == reader.length && !refill(reader)) {
        *length = 0;
        return nullptr;
    }
    *length = reader.length - reader.position;
    reader.position = reader.length;
    return reader.buffer + reader.position - *length;
}

std::size_t file_read_lines(file_reader& reader, char* out, std::size_t out_size, int* words_left)
{
    std::size_t used = 0;
    if (out_size < 2 * sizeof reader.buffer + 2 || reader.failed)
        return 0;
    // A buffer at a time, at most two bytes out for every byte in, until
    // something is out or the copy is done.
    while (used == 0) {
        if (reader.position == reader.length && !refill(reader))
            break;
        for (; reader.position < reader.length; reader.position++) {
            unsigned char byte = reader.buffer[reader.position];
            if (stream_space(byte)) {
                if (reader.in_word) {
                    out[used++] = '\r';
                    out[used++] = '\n';
                    reader.in_word = false;
                }
                continue;
            }
            if (!reader.in_word) {
                if (*words_left <= 0)
                    return used;
                --*words_left;
                reader.in_word = true;
            }
            out[used++] = static_cast<char>(byte);
        }
    }
    if (reader.in_word && reader.at_end) {
        out[used++] = '\r';
        out[used++] = '\n';
        reader.in_word = false;
    }
    return used;
}

bool file_read_number(file_reader& reader, int* value)
{
    if (!start_value(reader))
        return false;
    bool negative = false;
    int byte = peek_byte(reader);
    if (byte == '+' || byte == '-') {
        negative = byte == '-';
        reader.position++;
    }
    long long magnitude = 0;
    bool any_digit = false;
    for (byte = peek_byte(reader); stream_digit(byte); byte = peek_byte(reader)) {
        any_digit = true;
        magnitude = add_digit(magnitude, byte);
        reader.position++;
    }
    if (!any_digit) {
        *value = 0;
        reader.failed = true;
        return false;
    }
    if (!store_number(negative, magnitude, value)) {
        reader.failed = true;
        return false;
    }
    return true;
}

bool file_read_word(file_reader& reader, char* cell, std::size_t size, bool* whole)
{
    if (size == 0 || !start_value(reader))
        return false;
    // One byte more than the cell holds tells put_word() that the word is too
    // long, so it cuts at a character boundary.
    char word[largest_word + 1];
    std::size_t keep = size < sizeof word ? size : sizeof word;
    std::size_t length = 0;
    std::size_t word_length = 0;
    bool nul_byte = false;
    // A buffer's part of the word at a time: it ends at whitespace or at
    // the end of the file.
    while (peek_byte(reader) >= 0) {
        const unsigned char* start = reader.buffer + reader.position;
        const unsigned char* end = reader.buffer + reader.length;
        const unsigned char* at = start;
        for (;;) {
            at = past_plain_bytes(at, end);
            if (at == end || stream_space(*at))
                break;
            nul_byte = true;  // the one other byte that stops the skip
            at++;
        }
        std::size_t part = static_cast<std::size_t>(at - start);
        if (at < end && word_length == 0 && part < size) {
            // The common case: the whole word in the buffer, and it fits.
            std::memcpy(cell, start, part);
            cell[part] = '\0';
            reader.position += part;
            reader.word_had_nul = nul_byte;
            if (whole != nullptr)
                *whole = !nul_byte;
            return true;
        }
        std::size_t taken = part < keep - length ? part : keep - length;
        std::memcpy(word + length, start, taken);
        length += taken;
        word_length += part;
        reader.position += part;
        if (at < end)
            break;
    }
    put_word(cell, size, word, length);
    reader.word_had_nul = nul_byte;
    if (whole != nullptr)
        *whole = word_length < size && !nul_byte;
    return true;
}

void survey_words(file_reader& reader, long long most, word_survey& survey)
{
    survey = word_survey{0, {0, 0, 0}, true, false};
    survey_run run{survey, most, false, 0};
    while (!reader.failed && (reader.position < reader.length || refill(reader))) {
        const unsigned char* at = reader.buffer + reader.position;
        const unsigned char* end = reader.buffer + reader.length;
        if (survey_blocks(run, at, end)) {
            reader.position = static_cast<std::size_t>(at - reader.buffer);
            return;  // before the word past `most`
        }
        // The buffer's last bytes, fewer than a block.
        while (at < end) {
            if (!run.in_word) {
                while (at < end && stream_space(*at))
                    at++;
                if (at == end || survey.words == most)
                    break;
                run.in_word = true;
                run.length = 0;
            }
            const unsigned char* start = at;
            at = past_printable_bytes(at, end);
            run.length += static_cast<std::size_t>(at - start);
            if (at == end)
                break;
            if (stream_space(*at)) {
                end_word(run);
                continue;
            }
            survey.printable = false;
            survey.nul = survey.nul || *at == 0;
            run.length++;
            at++;
        }
        reader.position = static_cast<std::size_t>(at - reader.buffer);
        if (at < end)
            return;  // before the word past `most`
    }
    if (run.in_word)
        end_word(run);
}

bool file_at_word_end(file_reader& reader)
{
    int byte = peek_byte(reader);
    return byte < 0 || stream_space(byte);
}

bool file_only_space_left(file_reader& reader)
{
    skip_space(reader);
    return peek_byte(reader) < 0;
}

bool file_starts_with_bom(file_reader& reader)
{
    if (peek_byte(reader) < 0 || reader.position != 0
        || reader.taken.size != static_cast<long long>(reader.length))
        return false;  // not at the file's first byte any more
    // The first read of a regular file gives at least three bytes when it has them.
    return reader.length >= 3 && reader.buffer[0] == 0xEF && reader.buffer[1] == 0xBB
        && reader.buffer[2] == 0xBF;
}

file_fingerprint reader_fingerprint(file_reader& reader)
{
    reader.position = reader.length;
    while (refill(reader))
        reader.position = reader.length;
    file_fingerprint print = reader.taken;
    if (reader.read_error)
        print.present = false;
    return print;
}

file_fingerprint reader_stamped_fingerprint(const file_reader& reader)
{
    file_fingerprint print = reader.taken;
    print.size = reader.taken.stamp.size;
    print.hashed = false;
    return print;
}

file_fingerprint fingerprint_of(const char* file_name)
{
    file_reader reader;
    open_reader(reader, file_name);
    file_fingerprint print = reader_fingerprint(reader);
    close_reader(reader);
    return print;
}

bool reader_proves_unchanged(const file_reader& reader, const file_fingerprint& print)
{
    file_stamp now;
    return reader.opened.problem == file_fine && print.present
        && platform_calls().stamp_of(reader.file, &now).problem == file_fine
        && same_untouched_file(print.stamp, now);
}

long long reader_offset(const file_reader& reader)
{
    long long in_buffer = static_cast<long long>(reader.length - reader.position);
    return reader.taken.size - in_buffer;
}

void open_line_counter(line_counter& counter, const char* file_name)
{
    open_reader(counter.reader, file_name);
    counter.offset = 0;
    counter.line = 1;
    counter.after_break = false;
}

long long line_at(line_counter& counter, long long offset)
{
    file_reader& reader = counter.reader;
    while (counter.offset < offset) {
        int byte = peek_byte(reader);
        if (byte < 0)
            break;
        reader.position++;
        counter.offset++;
        counter.after_break = byte == '\n' || (byte == '\r' && peek_byte(reader) != '\n');
        if (counter.after_break)
            counter.line++;
    }
    // A line break that ends the file ends the last line rather than
    // beginning an empty one.
    if (counter.after_break && peek_byte(reader) < 0)
        return counter.line - 1;
    return counter.line;
}

void close_line_counter(line_counter& counter)
{
    close_reader(counter.reader);
}

long long file_line_at(const char* file_name, long long offset)
{
    line_counter counter;
    open_line_counter(counter, file_name);
    long long line = line_at(counter, offset);
    close_line_counter(counter);
    return line;
}
