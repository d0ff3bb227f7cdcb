// The file layer's platform on Windows: HANDLEs, ReplaceFileW over the old
// file, LockFileEx on temporaries, FlushFileBuffers. Names are kept as
// UTF-8 of their UTF-16 form and converted for each call to the wide API,
// so a Chinese document name works whatever the system's ANSI code page.
#include "file_platform.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <windows.h>

namespace {

constexpr int wide_name_size = 1024;
constexpr UINT gbk_code_page = 936;

// --- outcomes ---------------------------------------------------------------

file_outcome fine()
{
    return file_outcome{file_fine, 0};
}

file_outcome from_error(DWORD code)
{
    int system_code = static_cast<int>(code);
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return file_outcome{file_missing, system_code};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return file_outcome{file_no_permission, system_code};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return file_outcome{file_in_use, system_code};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return file_outcome{file_disk_full, system_code};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return file_outcome{file_taken, system_code};
    default:
        return file_outcome{file_failed, system_code};
    }
}

file_outcome last_error()
{
    return from_error(GetLastError());
}

// A name that does not convert to UTF-16 names no file Windows could have.
file_outcome unnamable()
{
    return from_error(ERROR_INVALID_NAME);
}

HANDLE handle_of(platform_file file)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file.handle));
}

platform_file file_of(HANDLE handle)
{
    return platform_file{static_cast<long long>(reinterpret_cast<intptr_t>(handle))};
}

// FILETIME counts 100 ns from 1601; the program counts seconds from 1970.
constexpr long long filetime_1970 = 116444736000000000LL;
constexpr long long filetime_per_second = 10000000LL;

long long seconds_of(FILETIME time)
{
    long long ticks = static_cast<long long>(
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - filetime_1970) / filetime_per_second;
}

FILETIME filetime_of(long long seconds)
{
    unsigned long long ticks
        = static_cast<unsigned long long>(seconds * filetime_per_second + filetime_1970);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// --- names ------------------------------------------------------------------

bool wide_of(const char* name, wchar_t* out)
{
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, out, wide_name_size) > 0;
}

bool utf8_of(const wchar_t* wide, char* out, std::size_t out_size)
{
    int size = static_cast<int>(out_size < 0x7FFFFFFF ? out_size : 0x7FFFFFFF);
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, size, nullptr, nullptr) > 0;
}

bool is_separator(wchar_t character)
{
    return character == L'/' || character == L'\\';
}

// The devices Windows finds under these names in every folder, with any
// extension: "con.txt" is the console too.
bool device_name(const wchar_t* name)
{
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    std::size_t base = 0;
    while (name[base] != L'\0' && name[base] != L'.')
        base++;
    while (base > 0 && name[base - 1] == L' ')
        base--;
    for (const wchar_t* device : devices) {
        if (base == 3 && _wcsnicmp(name, device, 3) == 0)
            return true;
    }
    bool numbered
        = base == 4 && (_wcsnicmp(name, L"COM", 3) == 0 || _wcsnicmp(name, L"LPT", 3) == 0);
    return numbered && name[3] >= L'1' && name[3] <= L'9';
}

// A name Windows cannot give a file of its own: a device, one of the
// characters it keeps for paths and patterns, or a trailing dot or space
// (which Windows drops, so the file would get another name). "." and ".."
// are left to the file layer, which says why it refuses them.
bool windows_cannot_hold(const wchar_t* name)
{
    if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0)
        return false;
    if (std::wcspbrk(name, L"<>:\"\\|?*") != nullptr)
        return true;
    std::size_t length = std::wcslen(name);
    if (length > 0 && (name[length - 1] == L'.' || name[length - 1] == L' '))
        return true;
    return device_name(name);
}

// Where the name's directory part ends (0 when it has none).
std::size_t directory_length(const wchar_t* name)
{
    std::size_t end = 0;
    for (std::size_t i = 0; name[i] != L'\0'; i++)
        if (is_separator(name[i]))
            end = i + 1;
    return end;
}

// --- handles ----------------------------------------------------------------

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE open_wide(const wchar_t* name, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileW(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool same_file(HANDLE one, HANDLE other)
{
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    return GetFileInformationByHandle(one, &a) && GetFileInformationByHandle(other, &b)
        && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
}

// The name still leads to the file the handle has open.
bool name_leads_to(const wchar_t* name, HANDLE handle)
{
    HANDLE again = open_wide(name, FILE_READ_ATTRIBUTES, share_all, OPEN_EXISTING);
    if (again == INVALID_HANDLE_VALUE)
        return false;
    bool same = same_file(again, handle);
    CloseHandle(again);
    return same;
}

// Windows' locks are mandatory for the bytes they cover: even another
// handle of the locking process could not read them. So the lock covers one
// byte at the far end of the offsets, where no content ever is, and works as
// a mark that every holder of the file agrees on; the content stays
// readable (the rewrite in place copies the locked temporary).
bool lock_mark(HANDLE handle, bool wait)
{
    OVERLAPPED far_end = {};
    far_end.Offset = MAXDWORD - 1;
    far_end.OffsetHigh = MAXDWORD;
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return LockFileEx(handle, flags, 0, 1, 0, &far_end);
}

// Only files on a disk are documents: not directories, and not the
// console, a printer or a pipe that a name may lead to.
file_outcome open_regular(const wchar_t* name, DWORD access, DWORD share, HANDLE* out)
{
    DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return file_outcome{file_not_regular, ERROR_DIRECTORY};
    HANDLE handle = open_wide(name, access, share, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return file_outcome{file_not_regular, 0};
    }
    *out = handle;
    return fine();
}

file_outcome open_regular_file(const wchar_t* name, DWORD access, platform_file* file)
{
    HANDLE handle;
    file_outcome outcome = open_regular(name, access, share_all, &handle);
    if (outcome.problem == file_fine)
        *file = file_of(handle);
    return outcome;
}

bool read_only(const wchar_t* name)
{
    DWORD attributes = GetFileAttributesW(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// --- names ------------------------------------------------------------------

bool file_system_name(const char* gbk_name, char* out, std::size_t out_size)
{
    wchar_t wide[wide_name_size];
    if (gbk_name == nullptr
        || MultiByteToWideChar(
               gbk_code_page, MB_ERR_INVALID_CHARS, gbk_name, -1, wide, wide_name_size)
            <= 0)
        return false;
    if (windows_cannot_hold(wide))
        return false;
    return utf8_of(wide, out, out_size);
}

bool file_name_kept_by_system(const char* gbk_name)
{
    wchar_t wide[wide_name_size];
    if (MultiByteToWideChar(gbk_code_page, MB_ERR_INVALID_CHARS, gbk_name, -1, wide, wide_name_size)
        <= 0)
        return false;
    return windows_cannot_hold(wide);
}

void file_error_text(int system_code, char* gbk_out, std::size_t out_size)
{
    if (out_size == 0)
        return;
    wchar_t text[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(system_code), 0, text, 512, nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n'))
        length--;
    int size = static_cast<int>(out_size - 1);
    int written = length == 0 ? 0
                              : WideCharToMultiByte(gbk_code_page, 0, text,
                                  static_cast<int>(length), gbk_out, size, "?", nullptr);
    if (written <= 0)
        written = std::snprintf(gbk_out, out_size, "error %d", system_code);
    else
        gbk_out[written] = '\0';
}

// --- what a file is ---------------------------------------------------------

bool file_name_taken(const char* name)
{
    wchar_t wide[wide_name_size];
    return wide_of(name, wide) && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

file_outcome file_status_of(const char* name, file_status* status)
{
    wchar_t wide[wide_name_size];
    if (!wide_of(name, wide))
        return unnamable();
    HANDLE handle;
    file_outcome outcome = open_regular(wide, FILE_READ_ATTRIBUTES, share_all, &handle);
    if (outcome.problem != file_fine)
        return outcome;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(handle, &info);
    DWORD error = GetLastError();
    CloseHandle(handle);
    if (!known)
        return from_error(error);
    status->links = info.nNumberOfLinks;
    status->owner = 0;
    status->group = 0;
    status->mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    status->modified = seconds_of(info.ftLastWriteTime);
    return fine();
}

file_outcome file_final_name(const char* name, char* out, std::size_t out_size)
{
    wchar_t wide[wide_name_size];
    if (!wide_of(name, wide))
        return unnamable();
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return last_error();
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (std::strlen(name) >= out_size)
            return file_outcome{file_failed, ERROR_FILENAME_EXCED_RANGE};
        std::strcpy(out, name);
        return fine();
    }
    // A symbolic link: the file it leads to, wherever that is.
    HANDLE handle = open_wide(wide, FILE_READ_ATTRIBUTES, share_all, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    wchar_t final_name[wide_name_size];
    DWORD length = GetFinalPathNameByHandleW(handle, final_name, wide_name_size, 0);
    CloseHandle(handle);
    if (length == 0 || length >= static_cast<DWORD>(wide_name_size))
        return file_outcome{file_failed, ERROR_FILENAME_EXCED_RANGE};
    const wchar_t* path = final_name;
    if (std::wcsncmp(path, L"\\\\?\\", 4) == 0 && path[5] == L':')
        path += 4;  // a drive path without the long-path prefix
    if (!utf8_of(path, out, out_size))
        return file_outcome{file_failed, ERROR_FILENAME_EXCED_RANGE};
    return fine();
}

file_outcome file_check_writable(const char* name)
{
    wchar_t wide[wide_name_size];
    if (!wide_of(name, wide))
        return unnamable();
    // The read-only attribute forbids writing, whatever else would allow it.
    if (read_only(wide))
        return file_outcome{file_no_permission, ERROR_ACCESS_DENIED};
    HANDLE handle = open_wide(wide, GENERIC_WRITE, share_all, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    CloseHandle(handle);
    return fine();
}

// --- reading ----------------------------------------------------------------

file_outcome file_open_for_reading(const char* name, platform_file* file)
{
    *file = no_platform_file;
    wchar_t wide[wide_name_size];
    if (!wide_of(name, wide))
        return unnamable();
    return open_regular_file(wide, GENERIC_READ, file);
}

file_outcome file_read_some(platform_file file, void* buffer, std::size_t size, std::size_t* got)
{
    DWORD wanted = static_cast<DWORD>(size < 0x40000000 ? size : 0x40000000);
    DWORD read_now = 0;
    *got = 0;
    if (!ReadFile(handle_of(file), buffer, wanted, &read_now, nullptr)) {
        DWORD error = GetLastError();
        return error == ERROR_HANDLE_EOF ? fine() : from_error(error);
    }
    *got = read_now;
    return fine();
}

void file_close(platform_file file)
{
    if (file.handle != no_platform_file.handle)
        CloseHandle(handle_of(file));  // also releases a temporary's lock
}

// Windows tells which file a handle has open, its size and its times, but
// the times prove nothing: a write through a handle still open may show in
// them only once that handle is closed, and any program may set them (the
// change time too, through SetFileInformationByHandle). The content is
// always compared.
file_outcome file_stamp_of(platform_file file, file_stamp* stamp)
{
    *stamp = file_stamp{};
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_of(file), &info))
        return last_error();
    stamp->volume = info.dwVolumeSerialNumber;
    stamp->index = static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp->size = static_cast<long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    unsigned long long written
        = static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32
        | info.ftLastWriteTime.dwLowDateTime;
    stamp->change_seconds = static_cast<long long>(written / 10000000);
    stamp->change_nanoseconds = static_cast<long>(written % 10000000 * 100);
    stamp->modified_seconds = stamp->change_seconds;
    stamp->modified_nanoseconds = stamp->change_nanoseconds;
    stamp->proves = false;
    return fine();
}

// --- writing ----------------------------------------------------------------

file_outcome file_create_new(const char* name, platform_file* file)
{
    *file = no_platform_file;
    wchar_t wide[wide_name_size];
    if (!wide_of(name, wide))
        return unnamable();
    HANDLE handle = open_wide(wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    *file = file_of(handle);
    return fine();
}

file_outcome file_create_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file)
{
    *file = no_platform_file;
    static unsigned serial;
    wchar_t wide_beside[wide_name_size];
    wchar_t wide_prefix[64];
    if (!wide_of(beside, wide_beside) || !wide_of(prefix, wide_prefix))
        return unnamable();
    std::size_t directory = directory_length(wide_beside);
    file_outcome outcome = {file_failed, ERROR_FILE_EXISTS};
    for (int attempt = 0; attempt < 100; attempt++) {
        wchar_t name[wide_name_size];
        int length = std::swprintf(name, wide_name_size, L"%.*ls%ls%lu-%u-%lu",
            static_cast<int>(directory), wide_beside, wide_prefix,
            static_cast<unsigned long>(GetCurrentProcessId()), serial++,
            static_cast<unsigned long>(GetTickCount()));
        if (length < 0)
            return file_outcome{file_failed, ERROR_FILENAME_EXCED_RANGE};
        // Shared for deleting, so that it can replace the target while open;
        // not for writing, so that a cleaner cannot take it meanwhile.
        HANDLE handle = open_wide(name, GENERIC_READ | GENERIC_WRITE | DELETE,
            FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW);
        if (handle == INVALID_HANDLE_VALUE) {
            outcome = last_error();
            if (outcome.problem == file_taken)
                continue;
            return outcome;
        }
        if (!utf8_of(name, out, out_size)) {
            CloseHandle(handle);
            DeleteFileW(name);
            return file_outcome{file_failed, ERROR_FILENAME_EXCED_RANGE};
        }
        *file = file_of(handle);
        return fine();
    }
    return outcome;
}

file_outcome file_open_for_rewriting(const char* name, platform_file* file)
{
    *file = no_platform_file;
    wchar_t wide[wide_name_size];
    if (!wide_of(name, wide))
        return unnamable();
    if (read_only(wide))
        return file_outcome{file_no_permission, ERROR_ACCESS_DENIED};
    // The link itself is opened, never what it leads to, and refused.
    HANDLE handle = CreateFileW(wide, GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(handle);
        return file_outcome{file_not_regular, 0};
    }
    *file = file_of(handle);
    return fine();
}

file_outcome file_write_all(platform_file file, const void* bytes, std::size_t length)
{
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        DWORD part = static_cast<DWORD>(length < 0x40000000 ? length : 0x40000000);
        DWORD written = 0;
        if (!WriteFile(handle_of(file), at, part, &written, nullptr))
            return last_error();
        if (written == 0)
            return file_outcome{file_disk_full, ERROR_DISK_FULL};
        at += written;
        length -= written;
    }
    return fine();
}

file_outcome file_set_size(platform_file file, long long size)
{
    HANDLE handle = handle_of(file);
    LARGE_INTEGER here = {};
    LARGE_INTEGER zero = {};
    LARGE_INTEGER end;
    end.QuadPart = size;
    // The size changes, the position does not (as ftruncate).
    if (!SetFilePointerEx(handle, zero, &here, FILE_CURRENT)
        || !SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
        file_outcome outcome = last_error();
        SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
        return outcome;
    }
    SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
    return fine();
}

file_outcome file_sync(platform_file file)
{
    return FlushFileBuffers(handle_of(file)) ? fine() : last_error();
}

// Windows has no call that starts writing a file back without waiting for
// it: the cache manager writes behind on its own, and the sync does the rest.
void file_start_writeback(platform_file, long long, long long)
{
}

bool file_take_attributes(platform_file, const file_status*)
{
    return true;  // ReplaceFileW gives the new file the old one's attributes and security
}

// The temporary takes the target's name even while readers have the target
// open (they all share it for deleting): the rename with POSIX semantics
// (Windows 10 1607 and later, on NTFS, which journals it) leaves them the
// old file. False where the system or the file system has no such rename.
// The class and flags are those of the Windows 10 SDK, which this build's
// headers keep behind a newer system version.
bool rename_over_open_target(const wchar_t* temporary, const wchar_t* target)
{
    constexpr auto file_rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    constexpr DWORD replace_if_exists = 0x1;
    constexpr DWORD posix_semantics = 0x2;
    struct {
        DWORD flags;  // where FILE_RENAME_INFO has ReplaceIfExists
        HANDLE root_directory;
        DWORD name_bytes;
        wchar_t name[wide_name_size];
    } rename = {};
    std::size_t length = std::wcslen(target);
    rename.flags = replace_if_exists | posix_semantics;
    rename.name_bytes = static_cast<DWORD>(length * sizeof(wchar_t));
    std::memcpy(rename.name, target, (length + 1) * sizeof(wchar_t));
    HANDLE handle = open_wide(temporary, DELETE, share_all, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool renamed = SetFileInformationByHandle(handle, file_rename_info_ex, &rename, sizeof rename);
    CloseHandle(handle);
    return renamed;
}

// Another program has the file open: nobody can open it without sharing it.
bool in_use(const wchar_t* name)
{
    HANDLE handle = open_wide(name, DELETE, 0, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

file_outcome file_replace(const char* temporary, const char* target)
{
    wchar_t wide_temporary[wide_name_size];
    wchar_t wide_target[wide_name_size];
    if (!wide_of(temporary, wide_temporary) || !wide_of(target, wide_target))
        return unnamable();
    // The new file gets the old one's attributes (hidden, say) before it takes
    // its place, also where ReplaceFileW does not carry them over.
    constexpr DWORD kept_attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
        | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD old_attributes = GetFileAttributesW(wide_target);
    if (old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & kept_attributes) != 0)
        SetFileAttributesW(wide_temporary, old_attributes & kept_attributes);
    if (old_attributes != INVALID_FILE_ATTRIBUTES
        && ReplaceFileW(wide_target, wide_temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
            nullptr, nullptr)) {
        return fine();
    }
    // No old file, or one ReplaceFileW could not take (it leaves it as it
    // was): the temporary moves over it in one step, written through.
    if (old_attributes != INVALID_FILE_ATTRIBUTES
        && rename_over_open_target(wide_temporary, wide_target))
        return fine();
    if (MoveFileExW(
            wide_temporary, wide_target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fine();
    // A rename over a file another program has open is refused as if the
    // user had no right to it.
    DWORD error = GetLastError();
    if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && in_use(wide_target))
        return file_outcome{file_in_use, ERROR_SHARING_VIOLATION};
    return from_error(error);
}

void file_remove(const char* name)
{
    wchar_t wide[wide_name_size];
    if (wide_of(name, wide))
        DeleteFileW(wide);
}

file_outcome file_lock(platform_file file, bool wait)
{
    if (lock_mark(handle_of(file), wait))
        return fine();
    DWORD code = GetLastError();
    switch (code) {
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
        return file_outcome{file_busy, static_cast<int>(code)};
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return file_outcome{file_no_locks, static_cast<int>(code)};
    default:
        return from_error(code);
    }
}

file_outcome file_open_lock_file(const char* beside, platform_file* file)
{
    *file = no_platform_file;
    wchar_t wide_beside[wide_name_size];
    wchar_t wide_lock[64];
    if (!wide_of(beside, wide_beside) || !wide_of(notebook_lock_name, wide_lock))
        return unnamable();
    wchar_t name[wide_name_size];
    if (std::swprintf(name, wide_name_size, L"%.*ls%ls",
            static_cast<int>(directory_length(wide_beside)), wide_beside, wide_lock)
        < 0)
        return file_outcome{file_failed, ERROR_FILENAME_EXCED_RANGE};
    // A folder or a link of the lock's name is no lock file.
    DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return file_outcome{file_not_regular, 0};
    HANDLE handle = open_wide(name, GENERIC_READ | GENERIC_WRITE, share_all, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    *file = file_of(handle);
    return fine();
}

void file_pause(int milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds));
}

// ReplaceFileW and MoveFileExW with MOVEFILE_WRITE_THROUGH, CreateFileW and
// DeleteFileW leave nothing for a directory to flush.
file_outcome file_sync_directory(const char*)
{
    return fine();
}

void file_each_name(const char* beside, const char* prefix,
    void (*visit)(const char* name, void* context), void* context)
{
    wchar_t wide_beside[wide_name_size];
    wchar_t wide_prefix[64];
    if (!wide_of(beside, wide_beside) || !wide_of(prefix, wide_prefix))
        return;
    std::size_t directory = directory_length(wide_beside);
    wchar_t pattern[wide_name_size];
    if (std::swprintf(pattern, wide_name_size, L"%.*ls%ls*", static_cast<int>(directory),
            wide_beside, wide_prefix)
        < 0)
        return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        wchar_t wide_name[wide_name_size];
        char name[file_system_name_size];
        if (std::swprintf(wide_name, wide_name_size, L"%.*ls%ls", static_cast<int>(directory),
                wide_beside, found.cFileName)
                >= 0
            && utf8_of(wide_name, name, sizeof name))
            visit(name, context);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A live save keeps its temporary open without sharing it for writing, and
// locked: either makes it stay.
// The search matches the prefix in any letter case: only names of the
// temporaries' own form, in their exact case, are looked at.
void clear_if_unheld(const char* name, void*)
{
    const char* bare = name;
    for (const char* at = name; *at != '\0'; at++)
        if (*at == '/' || *at == '\\' || *at == ':')
            bare = at + 1;
    wchar_t wide[wide_name_size];
    if (!has_temporary_form(bare, save_temporary_prefix) || !wide_of(name, wide))
        return;
    HANDLE handle
        = open_wide(wide, GENERIC_READ | GENERIC_WRITE | DELETE, share_all, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    if (lock_mark(handle, false) && name_leads_to(wide, handle)) {
        FILE_DISPOSITION_INFO disposition = {TRUE};
        if (!SetFileInformationByHandle(
                handle, FileDispositionInfo, &disposition, sizeof disposition)) {
            CloseHandle(handle);
            DeleteFileW(wide);
            return;
        }
    }
    CloseHandle(handle);
}

void file_clear_leftovers(const char* beside)
{
    file_each_name(beside, save_temporary_prefix, clear_if_unheld, nullptr);
}

void file_display_name(const char* name, char* gbk_out, std::size_t out_size)
{
    wchar_t wide[wide_name_size];
    if (out_size == 0)
        return;
    if (!wide_of(name, wide)
        || WideCharToMultiByte(
               gbk_code_page, 0, wide, -1, gbk_out, static_cast<int>(out_size), "?", nullptr)
            <= 0)
        std::snprintf(gbk_out, out_size, "?");
}

bool file_still_named(const char* name, platform_file file)
{
    wchar_t wide[wide_name_size];
    return wide_of(name, wide) && name_leads_to(wide, handle_of(file));
}

// --- the history of documents ----------------------------------------------

file_outcome file_make_folder(const char* name)
{
    wchar_t wide[wide_name_size];
    if (!wide_of(name, wide))
        return unnamable();
    if (!CreateDirectoryW(wide, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return last_error();
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return last_error();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return from_error(ERROR_ALREADY_EXISTS);
    return fine();
}

file_outcome file_link(const char* existing, const char* new_name)
{
    wchar_t wide_existing[wide_name_size];
    wchar_t wide_new[wide_name_size];
    if (!wide_of(existing, wide_existing) || !wide_of(new_name, wide_new))
        return unnamable();
    if (!CreateHardLinkW(wide_new, wide_existing, nullptr))
        return last_error();
    return fine();
}

file_outcome file_set_modified(platform_file file, long long seconds)
{
    FILETIME written = filetime_of(seconds);
    if (!SetFileTime(handle_of(file), nullptr, nullptr, &written))
        return last_error();
    return fine();
}

file_outcome file_exchange(const char*, const char*)
{
    return file_outcome{file_failed, ERROR_NOT_SUPPORTED};
}

unsigned long file_running_user()
{
    return 0;
}

}  // namespace

const file_platform system_file_platform = {
    .system_name = file_system_name,
    .name_kept_by_system = file_name_kept_by_system,
    .error_text = file_error_text,
    .name_taken = file_name_taken,
    .status_of = file_status_of,
    .final_name = file_final_name,
    .check_writable = file_check_writable,
    .open_for_reading = file_open_for_reading,
    .read_some = file_read_some,
    .close = file_close,
    .stamp_of = file_stamp_of,
    .create_new = file_create_new,
    .create_temporary = file_create_temporary,
    .lock = file_lock,
    .open_lock_file = file_open_lock_file,
    .pause = file_pause,
    .still_named = file_still_named,
    .open_for_rewriting = file_open_for_rewriting,
    .write_all = file_write_all,
    .set_size = file_set_size,
    .sync = file_sync,
    .start_writeback = file_start_writeback,
    .take_attributes = file_take_attributes,
    .replace = file_replace,
    .sync_directory = file_sync_directory,
    .each_name = file_each_name,
    .display_name = file_display_name,
    .remove = file_remove,
    .clear_leftovers = file_clear_leftovers,
    .make_folder = file_make_folder,
    .link_file = file_link,
    .set_modified = file_set_modified,
    .exchange = file_exchange,
    .running_user = file_running_user,
};
