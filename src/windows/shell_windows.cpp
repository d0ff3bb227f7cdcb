// The desktop's own windows: the message box and the web browser.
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

}  // namespace

void platform_open_web_page(const char* address)
{
    wchar_t wide[2048];
    wide_from_gbk(address, wide, 2048);
    wchar_t path[MAX_PATH * 2];
    const wchar_t* target = wide;
    if (is_relative_file(wide) && beside_program(wide, path, MAX_PATH * 2))
        target = path;
    // Returns once the browser is on its way; a failure leaves the program as it was.
    ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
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
