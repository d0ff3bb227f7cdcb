#include "console_session.h"

#include <csignal>
#include <cstdlib>

#include "ending_action.h"
#include "screen_grid.h"

namespace {

constexpr UINT program_code_page = 936;

// What the console looked like before the session, to be put back.
struct saved_console {
    UINT input_code_page;
    UINT output_code_page;
    DWORD input_mode;
    HANDLE users_buffer;                // the screen buffer shown before, shown again at the end
    CONSOLE_SCREEN_BUFFER_INFO screen;  // the user's buffer's
};

console_handles handles;
saved_console saved;
LONG volatile open_state;  // 0 closed, 1 open; swapped atomically by restore
LONG volatile ending_requested;
LONG volatile ctrl_c_events;

// --- the size of the buffer and window ------------------------------------

SHORT window_width(const SMALL_RECT& window)
{
    return static_cast<SHORT>(window.Right - window.Left + 1);
}

SHORT window_height(const SMALL_RECT& window)
{
    return static_cast<SHORT>(window.Bottom - window.Top + 1);
}

// As "mode con" does it: a window never larger than its buffer, so the
// window shrinks before the buffer does and the buffer grows before the
// window does. Fails quietly where the console keeps its own size.
void set_console_size(HANDLE output, SHORT columns, SHORT rows)
{
    CONSOLE_SCREEN_BUFFER_INFO now;
    if (!GetConsoleScreenBufferInfo(output, &now))
        return;
    SMALL_RECT smaller = {0, 0,
        static_cast<SHORT>(
            (window_width(now.srWindow) < columns ? window_width(now.srWindow) : columns) - 1),
        static_cast<SHORT>(
            (window_height(now.srWindow) < rows ? window_height(now.srWindow) : rows) - 1)};
    SetConsoleWindowInfo(output, TRUE, &smaller);
    SetConsoleScreenBufferSize(output, COORD{columns, rows});
    SMALL_RECT whole = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(output, TRUE, &whole);
}

// The console may have fitted the user's buffer and window to the
// program's while that one was shown: they go back to what they were.
void restore_users_size()
{
    const CONSOLE_SCREEN_BUFFER_INFO& old = saved.screen;
    CONSOLE_SCREEN_BUFFER_INFO now;
    if (!GetConsoleScreenBufferInfo(saved.users_buffer, &now))
        return;
    if (now.dwSize.X == old.dwSize.X && now.dwSize.Y == old.dwSize.Y
        && window_width(now.srWindow) == window_width(old.srWindow)
        && window_height(now.srWindow) == window_height(old.srWindow))
        return;
    set_console_size(saved.users_buffer, old.dwSize.X, old.dwSize.Y);
    SetConsoleWindowInfo(saved.users_buffer, TRUE, &old.srWindow);
}

// The buffer the console shows now, by a handle that stays with it: the
// standard output handle may follow whichever buffer is shown (wine's does).
HANDLE shown_buffer(HANDLE standard_output)
{
    HANDLE shown = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    return shown != INVALID_HANDLE_VALUE ? shown : standard_output;
}

// --- ways out -----------------------------------------------------------------

// Runs on a thread of its own. Ctrl+C is a key like any other: with
// processed input off the console gives it as the key 3, yet some consoles
// (wine's) send the event instead, which the wait then gives as the key. Ending
// here could cut a save in half, so the other events only wake the
// program's wait, which ends the process; a closing window is not waited
// for beyond that, so the handler keeps it open until then.
BOOL WINAPI on_control_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        InterlockedIncrement(&ctrl_c_events);
        SetEvent(handles.ctrl_c);
        return TRUE;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        InterlockedExchange(&ending_requested, 1);
        SetEvent(handles.wake);
        if (event == CTRL_BREAK_EVENT)
            return TRUE;
        Sleep(INFINITE);  // the main thread's exit ends this thread too
        return TRUE;
    default:
        return FALSE;
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*)
{
    console_session_restore();
    return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int)
{
    console_session_restore();
    std::_Exit(3);  // abort()'s own status
}

void restore_at_exit()
{
    console_session_restore();
}

bool is_console(HANDLE handle, DWORD* mode)
{
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, mode);
}

}  // namespace

const console_handles& console_session()
{
    return handles;
}

bool console_session_open()
{
    if (open_state)
        return true;
    handles.input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD output_mode;
    if (!is_console(handles.input, &saved.input_mode) || !is_console(output, &output_mode)
        || !GetConsoleScreenBufferInfo(output, &saved.screen))
        return false;
    // A screen buffer of the program's own, as a terminal's alternate
    // screen: the user's stays as it was, text, colours, cursor and size.
    handles.output = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (handles.output == INVALID_HANDLE_VALUE)
        return false;
    saved.users_buffer = shown_buffer(output);
    saved.input_code_page = GetConsoleCP();
    saved.output_code_page = GetConsoleOutputCP();
    if (!handles.wake)
        handles.wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!handles.ctrl_c)
        handles.ctrl_c = CreateEventW(nullptr, FALSE, FALSE, nullptr);

    // The ways out first, so that nothing finds the console changed without them.
    std::atexit(restore_at_exit);
    SetConsoleCtrlHandler(on_control_event, TRUE);
    SetUnhandledExceptionFilter(on_crash);
    std::signal(SIGABRT, on_abort);
    InterlockedExchange(&open_state, 1);

    SetConsoleCP(program_code_page);
    SetConsoleOutputCP(program_code_page);
    // Keys one at a time and unechoed; Ctrl+C a key like any other; window
    // size changes reported; mouse input and terminal sequences off.
    DWORD input_mode = saved.input_mode
        & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT
            | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    SetConsoleMode(handles.input, input_mode | ENABLE_WINDOW_INPUT);
    // Text is written as it is; no byte of it is a control byte.
    output_mode |= ENABLE_PROCESSED_OUTPUT;
    SetConsoleMode(
        handles.output, output_mode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING));
    SetConsoleTextAttribute(handles.output, saved.screen.wAttributes);
    SetConsoleActiveScreenBuffer(handles.output);
    set_console_size(handles.output, screen_columns, screen_rows);
    return true;
}

void console_session_restore()
{
    if (InterlockedExchange(&open_state, 0) == 0)
        return;
    SetConsoleActiveScreenBuffer(saved.users_buffer);
    restore_users_size();
    SetConsoleMode(handles.input, saved.input_mode);
    SetConsoleCP(saved.input_code_page);
    SetConsoleOutputCP(saved.output_code_page);
}

WORD console_session_original_attributes()
{
    return saved.screen.wAttributes;
}

long console_session_take_ctrl_c_events()
{
    return InterlockedExchange(&ctrl_c_events, 0);
}

void console_session_give_back_ctrl_c_events(long events)
{
    InterlockedExchangeAdd(&ctrl_c_events, events);
    SetEvent(handles.ctrl_c);
}

bool console_session_ending_requested()
{
    return ending_requested != 0;
}

void console_session_end_by_request()
{
    run_ending_action();
    console_session_restore();
    ExitProcess(STATUS_CONTROL_C_EXIT);
}
