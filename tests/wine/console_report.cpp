// console_report.exe FILE: writes the state of the console it runs in to
// FILE, for the scenarios under wine that compare the user's console before
// and after tasknote.exe: both code pages, the input mode and the shown
// buffer's output mode, attributes, size, window and cursor, then every row
// of that buffer as its characters (UTF-8, trailing blanks dropped) and its
// attributes (runs of "attribute x count").
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string row_text(HANDLE output, SHORT row, SHORT width)
{
    std::wstring cells(static_cast<std::size_t>(width), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, &cells[0], static_cast<DWORD>(width), COORD{0, row}, &read);
    cells.resize(read);
    while (!cells.empty() && cells.back() == L' ')
        cells.pop_back();
    std::string text(cells.size() * 3 + 1, '\0');
    int length = WideCharToMultiByte(CP_UTF8, 0, cells.data(), static_cast<int>(cells.size()),
        &text[0], static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

std::string row_attributes(HANDLE output, SHORT row, SHORT width)
{
    std::basic_string<WORD> cells(static_cast<std::size_t>(width), 0);
    DWORD read = 0;
    ReadConsoleOutputAttribute(output, &cells[0], static_cast<DWORD>(width), COORD{0, row}, &read);
    std::string runs;
    for (DWORD start = 0; start < read;) {
        DWORD end = start;
        while (end < read && cells[end] == cells[start])
            end++;
        char run[32];
        std::snprintf(
            run, sizeof run, " %02x x %lu", cells[start], static_cast<unsigned long>(end - start));
        runs += run;
        start = end;
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: console_report FILE\n", stderr);
        return 2;
    }
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleMode(input, &input_mode) || !GetConsoleMode(output, &output_mode)
        || !GetConsoleScreenBufferInfo(output, &screen)) {
        std::fputs("console_report: no console\n", stderr);
        return 1;
    }
    FILE* report = std::fopen(argv[1], "wb");
    if (!report)
        return 1;
    std::fprintf(report, "code pages: input %u, output %u\n", GetConsoleCP(), GetConsoleOutputCP());
    std::fprintf(report, "modes: input %lx, output %lx\n", static_cast<unsigned long>(input_mode),
        static_cast<unsigned long>(output_mode));
    std::fprintf(report, "attributes: %02x\n", screen.wAttributes);
    std::fprintf(report, "size: %d x %d, window %d,%d to %d,%d\n", screen.dwSize.X, screen.dwSize.Y,
        screen.srWindow.Left, screen.srWindow.Top, screen.srWindow.Right, screen.srWindow.Bottom);
    CONSOLE_CURSOR_INFO cursor = {0, FALSE};
    GetConsoleCursorInfo(output, &cursor);
    std::fprintf(report, "cursor: %d,%d, %s, size %lu\n", screen.dwCursorPosition.X,
        screen.dwCursorPosition.Y, cursor.bVisible ? "shown" : "hidden",
        static_cast<unsigned long>(cursor.dwSize));
    for (SHORT row = 0; row < screen.dwSize.Y; row++)
        std::fprintf(report, "%d: [%s]%s\n", row, row_text(output, row, screen.dwSize.X).c_str(),
            row_attributes(output, row, screen.dwSize.X).c_str());
    return std::fclose(report) == 0 ? 0 : 1;
}
