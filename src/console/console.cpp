// The console operations over the screen grid and the typed line, with the
// platform's backend behind them once console_start() has opened it.
// Without it everything works on the grid, and input comes only from
// console_feed_keys().
#include "console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_platform.h"
#include "ending_action.h"
#include "key_codes.h"
#include "line_input.h"
#include "message_box.h"
#include "program_texts.h"
#include "screen_grid.h"
#include "state.h"

namespace {

screen_grid grid;
line_input line;
bool platform_on;
char colour_code[3];
void (*quit_action)();

struct blank_grid_at_start {
    blank_grid_at_start() { grid_clear(grid); }
} blank_grid;

// --- the key queue -----------------------------------------------------------

constexpr int queue_capacity = 4096;
key_press queue[queue_capacity];
int queue_head;
int queue_count;
int head_codes_taken;  // codes of the first press that read_key already gave out

void push_press(const key_press& press)
{
    if (queue_count == queue_capacity)
        return;  // the program is not reading keys: drop what it would never see
    queue[(queue_head + queue_count) % queue_capacity] = press;
    queue_count++;
}

void pop_press()
{
    queue_head = (queue_head + 1) % queue_capacity;
    queue_count--;
    head_codes_taken = 0;
}

// The next whole key press, waiting for it while the platform is open. False
// when it is not and nothing is queued: the end of input. What read_key left
// of an extended key is dropped.
bool take_press(key_press& press)
{
    if (head_codes_taken > 0 && queue_count > 0)
        pop_press();
    while (queue_count == 0) {
        if (!key_waiting() && !platform_on)
            return false;
    }
    press = queue[queue_head];
    pop_press();
    return true;
}

// --- the typed line ----------------------------------------------------------

// Types keys into the line until Enter. False when input ended first.
bool type_line()
{
    key_press press;
    while (take_press(press)) {
        if (line_input_type(line, grid, press))
            return true;
    }
    return false;
}

// --- colours -----------------------------------------------------------------

int hex_digit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// --- the message box ---------------------------------------------------------

bool dismisses_box(const key_press& press)
{
    if (press.typed_text || press.count != 1)
        return false;
    int code = press.codes[0];
    return code == key_enter || code == key_space || code == key_escape;
}

// A box waits to be dismissed: the request to quit, Esc where the box
// cannot be seen, is Esc for the box.
bool box_waiting;

[[noreturn]] void quit_at_request()
{
    if (quit_action)
        quit_action();
    std::exit(0);
}

void wait_to_dismiss_box()
{
    key_press press;
    while (take_press(press)) {
        if (dismisses_box(press))
            return;
    }
}

}  // namespace

void console_start()
{
    if (!platform_is_interactive()) {
        std::fputs("tasknote: needs an interactive terminal\n", stderr);
        std::exit(1);
    }
    platform_open();
    platform_on = true;
}

void console_set_quit_action(void (*action)())
{
    quit_action = action;
}

void console_set_ending_action(void (*action)())
{
    platform_set_ending_action(action);
}

bool console_can_show_chinese()
{
    return !platform_on || platform_can_show_chinese();
}

// --- output ------------------------------------------------------------------

void gotoxy(int row, int column)
{
    grid_move(grid, row, column);
}

void write_text(const char* gbk)
{
    grid_write(grid, gbk, std::strlen(gbk));
}

void write_text(const char* gbk, std::size_t length)
{
    grid_write(grid, gbk, length);
}

void write_number(long value)
{
    char digits[24];
    int length = std::snprintf(digits, sizeof digits, "%ld", value);
    grid_write(grid, digits, static_cast<std::size_t>(length));
}

void write_line_break()
{
    grid_line_break(grid);
}

void clear_screen()
{
    grid_clear(grid);
}

void set_window_size()
{
}

void set_colours(const char* code)
{
    if (code == nullptr || std::strlen(code) != 2)
        return;
    int background = hex_digit(code[0]);
    int foreground = hex_digit(code[1]);
    if (background < 0 || foreground < 0 || background == foreground)
        return;  // the console refuses text in its background colour too
    colour_code[0] = code[0];
    colour_code[1] = code[1];
    colour_code[2] = '\0';
    if (platform_on)
        platform_set_colours(background, foreground);
}

const char* console_colour_code()
{
    return colour_code;
}

// --- themes ------------------------------------------------------------------

void theme_2(int number)
{
    static const char* const colours[] = {nullptr, "f0", "07", "fc"};
    if (number < 1 || number > 3)
        return;
    set_colours(colours[number]);
    themer = number;
}

// --- input -------------------------------------------------------------------

bool key_waiting()
{
    if (queue_count > 0 || !platform_on)
        return queue_count > 0;
    platform_show(grid);
    key_press presses[512];
    int count = platform_read_keys(presses, 512);
    if (count == platform_quit_request) {
        if (!box_waiting)
            quit_at_request();
        presses[0] = key_press{1, {key_escape, 0}, false};
        count = 1;
    }
    for (int i = 0; i < count; i++)
        push_press(presses[i]);
    return queue_count > 0;
}

int read_key()
{
    while (!key_waiting()) {
        if (!platform_on)
            return 0;
    }
    const key_press& press = queue[queue_head];
    unsigned char code = press.codes[head_codes_taken++];
    if (head_codes_taken >= press.count)
        pop_press();
    return static_cast<signed char>(code);
}

bool read_word(char* cell, std::size_t size)
{
    for (;;) {
        take_result result = line_take_word(line, cell, size);
        if (result != take_need_line)
            return result == take_done;
        if (!type_line()) {
            line.failed = true;  // the end of input fails the stream
            return false;
        }
    }
}

bool read_number(int* value)
{
    for (;;) {
        take_result result = line_take_number(line, value);
        if (result != take_need_line)
            return result == take_done && !line.failed;
        if (!type_line()) {
            line.failed = true;
            return false;
        }
    }
}

bool input_failed()
{
    return line.failed;
}

void clear_input_failure()
{
    line_clear_failure(line);
}

// --- other operations --------------------------------------------------------

// As the shell's "pause": its prompt, one key, then a line break.
void pause_for_key()
{
    write_text(TEXT_PAUSE_PROMPT);
    key_press press;
    take_press(press);
    write_line_break();
}

void show_message_box(const char* caption, const char* text)
{
    if (platform_on) {
        platform_show(grid);
        if (platform_message_box(caption, text))
            return;
    }
    static screen_grid beneath;
    beneath = grid;
    draw_message_box(grid, caption, text);
    box_waiting = true;
    wait_to_dismiss_box();
    box_waiting = false;
    grid = beneath;
    grid_mark_all_changed(grid);
}

void open_web_page(const char* address)
{
    if (platform_on)
        platform_open_web_page(address);
}

void web_page_address(const char* address, char* out, std::size_t size)
{
    if (platform_on)
        platform_web_address(address, out, size);
    else
        std::snprintf(out, size, "%s", address);
}

void sleep_ms(int milliseconds)
{
    if (!platform_on)
        return;
    platform_show(grid);
    platform_sleep(milliseconds);
}

// --- for tests ---------------------------------------------------------------

const screen_grid& console_grid()
{
    return grid;
}

void console_feed_keys(const key_press* presses, int count)
{
    for (int i = 0; i < count; i++)
        push_press(presses[i]);
}

void console_reset()
{
    grid_clear(grid);
    line_input_reset(line);
    queue_head = 0;
    queue_count = 0;
    head_codes_taken = 0;
    colour_code[0] = '\0';
}
