// The desktop's own windows: the message box and the web browser.
#include <cstdio>
#include <cwchar>
#include <windows.h>

#include "console_platform.h"
#include "gbk_wide.h"

namespace {

// A relative address names a file beside tasknote.exe, wherever it was
// started from: the notice-board page ships there.
bool beside_program(const wchar_t* relative, wchar_t* out, int capacity)
{
    DWORD length = GetModuleFileNameW(nullptr, out, static_cast<DWORD>(capacity));
    if (length == 0 || length >= static_cast<DWORD>(capacity))
        return false;
    wchar_t* slash = std::wcsrchr(out, L'\\');
    if (!slash)
        return false;
    slash[1] = L'\0';
    if (std::wcslen(out) + std::wcslen(relative) >= static_cast<std::size_t>(capacity))
        return false;
    std::wcscat(out, relative);
    return true;
}

bool is_relative_file(const wchar_t* address)
{
    return address[0] != L'\0' && address[0] != L'\\' && address[0] != L'/'
        && std::wcschr(address, L':') == nullptr;
}

// A path as a file: URL, in ASCII: "/" for "\\", and a space, "%", "#"
// and every character past ASCII as percent-escaped UTF-8, so that no code
// page can change it. False when it does not fit.
bool file_url(const wchar_t* path, char* out, std::size_t size)
{
    std::size_t used = static_cast<std::size_t>(std::snprintf(out, size, "file:///"));
    char utf8[8];
    for (const wchar_t* at = path; *at != L'\0'; at++) {
        int length = 1;
        utf8[0] = static_cast<char>(*at == L'\\' ? L'/' : *at);
        bool surrogate_pair = *at >= 0xD800 && *at < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000;
        if (*at >= 0x80)
            length = WideCharToMultiByte(
                CP_UTF8, 0, at, surrogate_pair ? 2 : 1, utf8, sizeof utf8, nullptr, nullptr);
        if (surrogate_pair)
            at++;
        for (int i = 0; i < length; i++) {
            unsigned char byte = static_cast<unsigned char>(utf8[i]);
            bool escaped = byte >= 0x80 || byte == ' ' || byte == '%' || byte == '#';
            int written = escaped ? std::snprintf(out + used, size - used, "%%%02X", byte)
                                  : std::snprintf(out + used, size - used, "%c", byte);
            used += static_cast<std::size_t>(written);
            if (used >= size)
                return false;
        }
    }
    return true;
}

}  // namespace

void platform_web_address(const char* address, char* out, std::size_t size)
{
    std::snprintf(out, size, "%s", address);
    wchar_t wide[2048];
    wide_from_gbk(address, wide, 2048);
    wchar_t path[MAX_PATH * 2];
    char url[MAX_PATH * 18];
    if (is_relative_file(wide) && beside_program(wide, path, MAX_PATH * 2)
        && file_url(path, url, sizeof url))
        std::snprintf(out, size, "%s", url);
}

void platform_open_web_page(const char* address)
{
    wchar_t wide[2048];
    wide_from_gbk(address, wide, 2048);
    // Returns once the browser is on its way; a failure leaves the program as it was.
    ShellExecuteW(nullptr, L"open", wide, nullptr, nullptr, SW_SHOWNORMAL);
}

bool platform_message_box(const char* caption, const char* text)
{
    static wchar_t wide_caption[256];
    static wchar_t wide_text[4096];
    wide_from_gbk(caption, wide_caption, 256);
    wide_from_gbk(text, wide_text, 4096);
    // No owner window: the box is the desktop's own. Where it cannot show
    // (no desktop), the console draws one instead.
    int answer = MessageBoxW(nullptr, wide_text, wide_caption, MB_OK | MB_SETFOREGROUND);
    return answer == IDOK;
}
