#include "safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "extraction.h"
#include "gbk.h"
#include "put_word.h"

// The largest cell a word is read into: a description or remark.
constexpr std::size_t largest_word = 500;

// ===== names ================================================================

static bool all_ascii(const char* text)
{
    for (const char* p = text; *p != '\0'; p++)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

// GBK to the locale's charset, character by character through Unicode. False
// when the name holds a character the locale's charset lacks, a broken
// pair, or does not fit.
static bool convert_from_gbk(const char* gbk_name, char* out, std::size_t out_size)
{
    std::mbstate_t state = {};
    std::size_t used = 0;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(gbk_name);
    while (*at != '\0') {
        bool pair = gbk_lead_byte(at[0]);
        if (pair && !gbk_trail_byte(at[1]))
            return false;
        unsigned int code_point = gbk_to_unicode(at[0], pair ? at[1] : 0);
        if (code_point == 0xFFFD)
            return false;
        char bytes[MB_LEN_MAX];
        std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code_point), &state);
        if (length == static_cast<std::size_t>(-1) || used + length >= out_size)
            return false;
        std::memcpy(out + used, bytes, length);
        used += length;
        at += pair ? 2 : 1;
    }
    out[used] = '\0';
    return true;
}

// A plain name of a file in the working directory, other than the list file.
// Control bytes are refused too: such a name cannot be typed at a prompt and
// only makes trouble in a directory listing.
static bool plain_file_name(const char* file_name)
{
    if (file_name[0] == '\0')
        return false;
    if (std::strcmp(file_name, ".") == 0 || std::strcmp(file_name, "..") == 0)
        return false;
    if (std::strcmp(file_name, "list.txt") == 0)
        return false;
    for (const char* p = file_name; *p != '\0'; p++) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '/' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool document_file_name(const char* gbk_name, char out[file_system_name_size])
{
    if (gbk_name == nullptr)
        return false;
    if (all_ascii(gbk_name)) {
        if (std::strlen(gbk_name) >= file_system_name_size)
            return false;
        std::strcpy(out, gbk_name);
    } else if (!convert_from_gbk(gbk_name, out, file_system_name_size)) {
        return false;
    }
    return plain_file_name(out);
}

bool file_exists(const char* file_name)
{
    struct stat status;
    return lstat(file_name, &status) == 0;
}

// ===== reading ================================================================

void open_reader(file_reader& reader, const char* file_name)
{
    reader.length = 0;
    reader.position = 0;
    reader.at_end = false;
    reader.failed = false;
    reader.descriptor = -1;
    reader.at_end = true;
    if (file_name == nullptr)
        return;
    // Only a regular file is a document: a pipe would block (hence O_NONBLOCK,
    // which regular files ignore), a directory or a device is nothing to read.
    int descriptor = open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return;
    }
    reader.descriptor = descriptor;
    reader.at_end = false;
}

void close_reader(file_reader& reader)
{
    if (reader.descriptor >= 0)
        close(reader.descriptor);
    reader.descriptor = -1;
    reader.at_end = true;
}

// The next byte without taking it, or -1 at the end. A read error counts as
// the end of the file, as it does for a stream.
static int peek_byte(file_reader& reader)
{
    if (reader.position < reader.length)
        return reader.buffer[reader.position];
    while (!reader.at_end) {
        ssize_t got = read(reader.descriptor, reader.buffer, sizeof reader.buffer);
        if (got > 0) {
            reader.length = static_cast<std::size_t>(got);
            reader.position = 0;
            return reader.buffer[0];
        }
        if (got < 0 && errno == EINTR)
            continue;
        reader.at_end = true;
    }
    return -1;
}

// Skips whitespace; false (and the reader failed) when nothing else is left.
static bool start_value(file_reader& reader)
{
    if (reader.failed)
        return false;
    while (stream_space(peek_byte(reader)))
        reader.position++;
    if (peek_byte(reader) < 0) {
        reader.failed = true;
        return false;
    }
    return true;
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

bool file_read_word(file_reader& reader, char* cell, std::size_t size)
{
    if (size == 0 || !start_value(reader))
        return false;
    // One byte more than the cell holds tells put_word() that the word is too
    // long, so it cuts at a character boundary.
    char word[largest_word + 1];
    std::size_t keep = size < sizeof word ? size : sizeof word;
    std::size_t length = 0;
    for (int byte = peek_byte(reader); byte >= 0 && !stream_space(byte); byte = peek_byte(reader)) {
        if (length < keep)
            word[length++] = static_cast<char>(byte);
        reader.position++;
    }
    put_word(cell, size, word, length);
    return true;
}

bool file_at_word_end(file_reader& reader)
{
    int byte = peek_byte(reader);
    return byte < 0 || stream_space(byte);
}

bool file_only_space_left(file_reader& reader)
{
    while (stream_space(peek_byte(reader)))
        reader.position++;
    return peek_byte(reader) < 0;
}

// ===== fault injection ============================================================

static save_faults active_faults = {-1, false, false, false, nullptr};
static long bytes_this_save;

void set_save_faults(const save_faults* faults)
{
    if (faults != nullptr)
        active_faults = *faults;
    else
        active_faults = save_faults{-1, false, false, false, nullptr};
}

// ===== writing ================================================================

// Writes all of bytes, or fails. The injected byte limit behaves as a full
// disk: what fits is written, then the write fails.
static bool write_all(int descriptor, const unsigned char* bytes, std::size_t length)
{
    bool cut = false;
    if (active_faults.fail_after_bytes >= 0) {
        long room = active_faults.fail_after_bytes - bytes_this_save;
        if (room < 0)
            room = 0;
        if (static_cast<long>(length) > room) {
            length = static_cast<std::size_t>(room);
            cut = true;
        }
    }
    while (length > 0) {
        ssize_t put = write(descriptor, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        length -= static_cast<std::size_t>(put);
        bytes_this_save += put;
    }
    return !cut;
}

static bool sync_file(int descriptor)
{
    if (active_faults.fail_sync)
        return false;
    return fsync(descriptor) == 0;
}

// The new file gets the mode an ordinary create gives (0666 less the umask);
// O_EXCL never opens a file that is already there, whoever made it.
static int create_exclusive(const char* file_name)
{
    if (active_faults.fail_create) {
        errno = EACCES;
        return -1;
    }
    return open(file_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

static const char temporary_prefix[] = ".tasknote-save-";

// The pid in a temporary file's name, or 0 when the name is not one of ours.
static long temporary_owner(const char* file_name)
{
    std::size_t prefix_length = sizeof temporary_prefix - 1;
    if (std::strncmp(file_name, temporary_prefix, prefix_length) != 0)
        return 0;
    char* after = nullptr;
    long pid = std::strtol(file_name + prefix_length, &after, 10);
    return pid > 0 && after != nullptr && *after == '-' ? pid : 0;
}

// A save killed between writing and renaming leaves its temporary file; the
// old file is still whole, so the leftover only has to go. A file whose
// owner still runs may be another tasknote's save in progress: it stays.
static void remove_stale_temporaries()
{
    DIR* directory = opendir(".");
    if (directory == nullptr)
        return;
    while (dirent* entry = readdir(directory)) {
        long pid = temporary_owner(entry->d_name);
        if (pid != 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            unlink(entry->d_name);
    }
    closedir(directory);
}

// A fresh name in the working directory for the content of a save.
static int create_temporary(char* out, std::size_t out_size)
{
    static unsigned serial;
    remove_stale_temporaries();
    for (int attempt = 0; attempt < 100; attempt++) {
        std::snprintf(
            out, out_size, "%s%ld-%u", temporary_prefix, static_cast<long>(getpid()), serial++);
        int descriptor = create_exclusive(out);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// Keeps the permissions the user gave the old file.
static void copy_mode(const char* from_file, int to_descriptor)
{
    struct stat old_file;
    if (stat(from_file, &old_file) == 0 && S_ISREG(old_file.st_mode))
        fchmod(to_descriptor, old_file.st_mode & 07777);
}

// fsync of the directory makes the rename itself last; a failure here does
// not undo a save that has already happened.
static void sync_working_directory()
{
    int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    fsync(directory);
    close(directory);
}

void begin_replacement(file_replacement& save, const char* file_name)
{
    save.descriptor = -1;
    save.used = 0;
    save.failed = true;
    save.target[0] = '\0';
    save.temporary[0] = '\0';
    bytes_this_save = 0;
    if (file_name == nullptr || std::strlen(file_name) >= sizeof save.target)
        return;
    std::strcpy(save.target, file_name);
    save.descriptor = create_temporary(save.temporary, sizeof save.temporary);
    if (save.descriptor < 0)
        return;
    copy_mode(save.target, save.descriptor);
    save.failed = false;
}

static void flush_buffer(file_replacement& save)
{
    if (!save.failed && save.used > 0 && !write_all(save.descriptor, save.buffer, save.used))
        save.failed = true;
    save.used = 0;
}

void replacement_write(file_replacement& save, const char* bytes, std::size_t length)
{
    while (length > 0 && !save.failed) {
        std::size_t room = sizeof save.buffer - save.used;
        std::size_t part = length < room ? length : room;
        std::memcpy(save.buffer + save.used, bytes, part);
        save.used += part;
        bytes += part;
        length -= part;
        if (save.used == sizeof save.buffer)
            flush_buffer(save);
    }
}

void replacement_write(file_replacement& save, const char* text)
{
    replacement_write(save, text, std::strlen(text));
}

bool finish_replacement(file_replacement& save)
{
    if (save.descriptor < 0)
        return false;
    flush_buffer(save);
    if (!save.failed && !sync_file(save.descriptor))
        save.failed = true;
    if (close(save.descriptor) != 0)
        save.failed = true;
    save.descriptor = -1;
    if (!save.failed) {
        if (active_faults.before_rename != nullptr)
            active_faults.before_rename(save.temporary, save.target);
        if (active_faults.fail_rename || rename(save.temporary, save.target) != 0)
            save.failed = true;
    }
    if (save.failed) {
        unlink(save.temporary);
        return false;
    }
    sync_working_directory();
    return true;
}

bool create_new_file(const char* file_name, const char* bytes, std::size_t length)
{
    if (file_name == nullptr)
        return false;
    bytes_this_save = 0;
    int descriptor = create_exclusive(file_name);
    if (descriptor < 0)
        return false;
    bool written = write_all(descriptor, reinterpret_cast<const unsigned char*>(bytes), length)
        && sync_file(descriptor);
    if (close(descriptor) != 0)
        written = false;
    if (!written) {
        unlink(file_name);  // ours alone: it did not exist a moment ago
        return false;
    }
    sync_working_directory();
    return true;
}
