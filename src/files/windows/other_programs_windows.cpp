#include "other_programs.h"

#include <cstring>
#include <windows.h>

namespace {

constexpr std::size_t command_line_room = 8192;

// Appends one argument as the C runtime splits a command line: in quotes,
// a quote escaped with a backslash, backslashes before a quote doubled.
bool append_argument(wchar_t* line, std::size_t& used, const char* argument)
{
    wchar_t wide[2048];
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, argument, -1, wide, 2048) == 0)
        return false;
    auto put = [&](wchar_t c) {
        if (used + 2 >= command_line_room)
            return false;
        line[used++] = c;
        return true;
    };
    if (used > 0 && !put(L' '))
        return false;
    if (!put(L'"'))
        return false;
    int backslashes = 0;
    for (const wchar_t* at = wide; *at != L'\0'; at++) {
        if (*at == L'\\') {
            backslashes++;
            continue;
        }
        int doubled = *at == L'"' ? 2 * backslashes + 1 : backslashes;
        for (int i = 0; i < doubled; i++)
            if (!put(L'\\'))
                return false;
        backslashes = 0;
        if (!put(*at))
            return false;
    }
    for (int i = 0; i < 2 * backslashes; i++)
        if (!put(L'\\'))
            return false;
    return put(L'"');
}

}  // namespace

int run_program(const char* const* arguments, char* out, std::size_t out_size)
{
    static wchar_t line[command_line_room];
    std::size_t used = 0;
    for (int i = 0; arguments[i] != nullptr; i++)
        if (!append_argument(line, used, arguments[i]))
            return -1;
    line[used] = L'\0';
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0))
        return -1;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nothing;
    start.hStdOutput = write_end;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
        nullptr, &start, &process);
    CloseHandle(write_end);
    if (nothing != INVALID_HANDLE_VALUE)
        CloseHandle(nothing);
    std::size_t kept = 0;
    char scrap[4096];
    for (DWORD got = 0;;) {
        bool room = kept + 1 < out_size;
        char* into = room ? out + kept : scrap;
        DWORD size = room ? static_cast<DWORD>(out_size - 1 - kept) : sizeof scrap;
        if (!started || !ReadFile(read_end, into, size, &got, nullptr) || got == 0)
            break;
        if (room)
            kept += got;
    }
    CloseHandle(read_end);
    if (out_size > 0)
        out[kept] = '\0';
    if (!started)
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(status);
}

bool running_program_path(char* out, std::size_t size)
{
    wchar_t wide[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, wide, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4)
        return false;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), out,
        static_cast<int>(size) - 1, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    out[bytes] = '\0';
    return true;
}
