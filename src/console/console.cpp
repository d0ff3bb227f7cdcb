// The console operations over the screen grid, the key decoder and the
// typed line, with the terminal backend behind them once console_start()
// has opened it. Without a terminal everything works on the grid, and input
// comes only from console_feed_input().
#include "console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gbk.h"
#include "key_decoder.h"
#include "line_input.h"
#include "message_box.h"
#include "screen_grid.h"
#include "state.h"
#include "terminal.h"

namespace {

screen_grid grid;
key_decoder decoder;
line_input line;
bool terminal_on;
char colour_code[3];

struct blank_grid_at_start {
    blank_grid_at_start() { grid_clear(grid); }
} blank_grid;

// A lone Esc is reported once this much silence has followed it.
constexpr int escape_delay_ms = 50;

// --- the key queue ----------------------------------------------------------

constexpr int queue_capacity = 4096;
key_event queue[queue_capacity];
int queue_head;
int queue_count;
int head_codes_taken;  // codes of the first event that read_key already gave out

void push_event(const key_event& event)
{
    if (queue_count == queue_capacity)
        return;  // the program is not reading keys: drop what it would never see
    queue[(queue_head + queue_count) % queue_capacity] = event;
    queue_count++;
}

void pop_event()
{
    queue_head = (queue_head + 1) % queue_capacity;
    queue_count--;
    head_codes_taken = 0;
}

void push_events(const key_event* events, int count)
{
    for (int i = 0; i < count; i++)
        push_event(events[i]);
}

// A byte gives at most two events (an unfinished character, then the byte).
void feed_bytes(const unsigned char* bytes, std::size_t length)
{
    constexpr std::size_t chunk = 64;
    key_event events[2 * chunk];
    for (std::size_t at = 0; at < length; at += chunk) {
        std::size_t part = length - at < chunk ? length - at : chunk;
        push_events(events, key_decoder_feed(decoder, bytes + at, part, events, 2 * chunk));
    }
}

void decoder_timed_out()
{
    key_event events[2];
    push_events(events, key_decoder_timeout(decoder, events, 2));
}

// The codes an event gives read_key: a typed character as its GBK bytes.
int event_codes(const key_event& event, unsigned char codes[2])
{
    if (event.kind == key_character)
        return gbk_from_unicode(event.character, codes);
    codes[0] = event.codes[0];
    codes[1] = event.codes[1];
    return event.count;
}

// The next whole key press, waiting for it while a terminal is open. False
// when there is no terminal and nothing is queued: the end of input. What
// read_key left of an extended key is dropped.
bool take_event(key_event& event)
{
    if (head_codes_taken > 0 && queue_count > 0)
        pop_event();
    while (queue_count == 0) {
        if (!key_waiting() && !terminal_on)
            return false;
    }
    event = queue[queue_head];
    pop_event();
    return true;
}

// --- the typed line ---------------------------------------------------------

// Types keys into the line until Enter. False when input ended first.
bool type_line()
{
    key_event event;
    while (take_event(event)) {
        if (line_input_type(line, grid, event))
            return true;
    }
    return false;
}

// --- colours ----------------------------------------------------------------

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

// --- the message box --------------------------------------------------------

bool dismisses_box(const key_event& event)
{
    if (event.kind != key_codes || event.count != 1)
        return false;
    unsigned char code = event.codes[0];
    return code == 13 || code == ' ' || code == 27;
}

void wait_to_dismiss_box()
{
    key_event event;
    while (take_event(event)) {
        if (dismisses_box(event))
            return;
    }
}

}  // namespace

void console_start()
{
    if (!terminal_is_interactive()) {
        std::fputs("tasknote: needs an interactive terminal\n", stderr);
        std::exit(1);
    }
    terminal_open();
    terminal_on = terminal_active();
    if (!terminal_on) {
        std::fputs("tasknote: needs an interactive terminal\n", stderr);
        std::exit(1);
    }
}

// --- output ---------------------------------------------------------------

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
    if (terminal_on)
        terminal_set_colours(background, foreground);
}

const char* console_colour_code()
{
    return colour_code;
}

// --- themes -------------------------------------------------------------

void theme_2(int number)
{
    static const char* const colours[] = {nullptr, "f0", "07", "fc"};
    if (number < 1 || number > 3)
        return;
    set_colours(colours[number]);
    themer = number;
}

// --- input --------------------------------------------------------------

bool key_waiting()
{
    if (queue_count > 0)
        return true;
    if (!terminal_on) {
        // Nothing more will come: the silence that ends a lone Esc.
        if (key_decoder_waiting(decoder))
            decoder_timed_out();
        return queue_count > 0;
    }
    terminal_show(grid);
    bool sequence_pending = key_decoder_waiting(decoder);
    unsigned char bytes[256];
    int length = terminal_read(
        bytes, static_cast<int>(sizeof bytes), sequence_pending ? escape_delay_ms : -1);
    if (length > 0)
        feed_bytes(bytes, static_cast<std::size_t>(length));
    else if (sequence_pending)
        decoder_timed_out();
    return queue_count > 0;
}

int read_key()
{
    while (!key_waiting()) {
        if (!terminal_on)
            return 0;
    }
    unsigned char codes[2];
    int count = event_codes(queue[queue_head], codes);
    unsigned char code = codes[head_codes_taken++];
    if (head_codes_taken >= count)
        pop_event();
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

// --- other operations ---------------------------------------------------

// As the shell's "pause": its prompt, one key, then a line break.
void pause_for_key()
{
    write_text("请按任意键继续. . .");
    key_event event;
    take_event(event);
    write_line_break();
}

void show_message_box(const char* caption, const char* text)
{
    static screen_grid beneath;
    beneath = grid;
    draw_message_box(grid, caption, text);
    wait_to_dismiss_box();
    grid = beneath;
    for (int row = 0; row < screen_rows; row++)
        grid.row_changed[row] = true;
}

void open_web_page(const char* address)
{
    if (terminal_on)
        terminal_open_web_page(address);
}

void sleep_ms(int milliseconds)
{
    if (!terminal_on)
        return;
    terminal_show(grid);
    terminal_sleep(milliseconds);
}

// --- for tests ------------------------------------------------------------

const screen_grid& console_grid()
{
    return grid;
}

void console_feed_input(const char* bytes, std::size_t length)
{
    feed_bytes(reinterpret_cast<const unsigned char*>(bytes), length);
}

void console_reset()
{
    grid_clear(grid);
    key_decoder_reset(decoder);
    line_input_reset(line);
    queue_head = 0;
    queue_count = 0;
    head_codes_taken = 0;
    colour_code[0] = '\0';
}
