// The standard streams on Windows: a console's code page, UTF-8 elsewhere;
// file names are UTF-8 of their UTF-16 form, as the file layer keeps them.
#include "standard_streams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "unicode.h"

namespace {

constexpr UINT utf8_code_page = 65001;
constexpr UINT gbk_code_page = 936;

HANDLE handle_of(standard_stream stream)
{
    return GetStdHandle(stream == standard_output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// The console's output code page when the stream is a console; 0 when it
// is redirected (to a file or a pipe).
UINT console_code_page(standard_stream stream)
{
    DWORD mode = 0;
    if (!GetConsoleMode(handle_of(stream), &mode))
        return 0;
    return GetConsoleOutputCP();
}

}  // namespace

void streams_prepare()
{
    // What goes through msvcrt's streams (the usage messages) unchanged too.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// WriteFile, not msvcrt's write, which under wine takes a console's bytes
// for the ANSI code page's.
bool stream_write(standard_stream stream, const char* bytes, std::size_t length)
{
    HANDLE handle = handle_of(stream);
    while (length > 0) {
        DWORD written = 0;
        DWORD chunk = length > 65536 ? 65536 : static_cast<DWORD>(length);
        if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        length -= written;
    }
    return true;
}

stream_charset stream_charset_of(standard_stream stream)
{
    UINT page = console_code_page(stream);
    if (page == 0 || page == utf8_code_page)
        return stream_utf8;
    return page == gbk_code_page ? stream_gbk : stream_other;
}

void stream_charset_name(standard_stream stream, char* out, std::size_t size)
{
    UINT page = console_code_page(stream);
    if (page == 0)
        std::snprintf(out, size, "UTF-8");
    else
        std::snprintf(out, size, "code page %u", page);
}

int stream_encode(standard_stream stream, unsigned int code_point, char* out, std::size_t size)
{
    wchar_t wide[2];
    int units = 1;
    if (code_point >= 0x10000) {
        wide[0] = static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
        wide[1] = static_cast<wchar_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
        units = 2;
    } else {
        wide[0] = static_cast<wchar_t>(code_point);
    }
    UINT page = console_code_page(stream);
    BOOL defaulted = FALSE;
    int written = WideCharToMultiByte(
        page, WC_NO_BEST_FIT_CHARS, wide, units, out, static_cast<int>(size), nullptr, &defaulted);
    if (written <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        // Code pages such as GB18030 take no flags and hold every character.
        defaulted = FALSE;
        written = WideCharToMultiByte(
            page, 0, wide, units, out, static_cast<int>(size), nullptr, nullptr);
    }
    return written > 0 && !defaulted ? written : 0;
}

stream_charset file_name_charset()
{
    return stream_utf8;
}

bool file_name_decode(
    const char* text, std::size_t left, unsigned int* code_point, std::size_t* length)
{
    return utf8_decode(text, left, code_point, length);
}

bool command_argument(int, char**, int index, char* out, std::size_t size)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr)
        return false;
    bool fits = index >= 0 && index < count
        && WideCharToMultiByte(
               CP_UTF8, 0, arguments[index], -1, out, static_cast<int>(size), nullptr, nullptr)
            > 0;
    LocalFree(arguments);
    return fits;
}

bool arguments_in_fixed_charset()
{
    return true;
}

bool stream_read_input(char* buffer, std::size_t size, std::size_t* got)
{
    DWORD read_now = 0;
    DWORD chunk = size > 65536 ? 65536 : static_cast<DWORD>(size);
    *got = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, chunk, &read_now, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE;  // the writer's end closed: the end
    *got = read_now;
    return true;
}

file_outcome enter_folder(const char* name)
{
    wchar_t wide[32768];
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide, 32768) <= 0)
        return file_outcome{file_failed, static_cast<int>(GetLastError())};
    if (SetCurrentDirectoryW(wide))
        return file_outcome{file_fine, 0};
    return file_outcome{file_failed, static_cast<int>(GetLastError())};
}
