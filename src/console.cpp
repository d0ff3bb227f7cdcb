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
        if (!terminal_on)
            return false;
        key_waiting();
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

constexpr int box_widest_text = 70;  // columns of text inside the frame
constexpr int box_narrowest_text = 24;
constexpr int box_frame_rows = 7;  // frame, caption, rule, blank above and below, button
constexpr int box_most_lines = screen_rows - 2 - box_frame_rows;
const char box_button[] = "[ 确定 ]";

// One character of box text: its bytes and columns. A control byte shows as
// a blank, a lead byte without its trail as "?".
struct box_character {
    int bytes;
    unsigned char shown[2];
};

box_character box_character_at(const unsigned char* text, std::size_t length, std::size_t at)
{
    unsigned char byte = text[at];
    if (gbk_lead_byte(byte) && at + 1 < length && gbk_trail_byte(text[at + 1]))
        return box_character{2, {byte, text[at + 1]}};
    if (gbk_lead_byte(byte))
        return box_character{1, {'?', 0}};
    if (byte < 0x20 || byte == 0x7F)
        return box_character{1, {' ', 0}};
    return box_character{1, {byte, 0}};
}

struct box_line {
    const unsigned char* start;
    std::size_t length;
};

// Splits the text into paragraphs at '\n' and each paragraph into lines of
// at most `width` columns, never inside a double-byte character.
int wrap_box_text(const char* text, int width, box_line lines[], int most_lines)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t length = std::strlen(text);
    int count = 0;
    std::size_t line_start = 0;
    int line_width = 0;
    for (std::size_t at = 0; at <= length && count < most_lines;) {
        if (at == length || bytes[at] == '\n') {
            lines[count++] = box_line{bytes + line_start, at - line_start};
            line_start = at + 1;
            line_width = 0;
            at++;
            continue;
        }
        int step = box_character_at(bytes, length, at).bytes;
        if (line_width + step > width) {
            lines[count++] = box_line{bytes + line_start, at - line_start};
            line_start = at;
            line_width = 0;
            continue;
        }
        line_width += step;
        at += static_cast<std::size_t>(step);
    }
    return count;
}

int widest_paragraph(const char* text)
{
    int widest = 0;
    int width = 0;
    for (const char* at = text;; at++) {
        if (*at == '\0' || *at == '\n') {
            widest = width > widest ? width : widest;
            width = 0;
            if (*at == '\0')
                return widest;
        } else {
            width++;
        }
    }
}

int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

struct box_layout {
    int top;
    int left;
    int text_width;  // columns between "| " and " |"
};

// One row of the box: "| ", the text padded to the box's width, " |".
void draw_box_row(
    const box_layout& box, int row, const unsigned char* text, std::size_t length, int indent)
{
    unsigned char out[box_widest_text + 4];
    int at = 0;
    out[at++] = '|';
    out[at++] = ' ';
    int used = 0;
    for (; used < indent; used++)
        out[at++] = ' ';
    for (std::size_t i = 0; i < length;) {
        box_character character = box_character_at(text, length, i);
        if (used + character.bytes > box.text_width)
            break;
        for (int b = 0; b < character.bytes; b++)
            out[at++] = character.shown[b];
        used += character.bytes;
        i += static_cast<std::size_t>(character.bytes);
    }
    for (; used < box.text_width; used++)
        out[at++] = ' ';
    out[at++] = ' ';
    out[at++] = '|';
    grid_move(grid, box.top + row, box.left);
    grid_write(grid, reinterpret_cast<const char*>(out), static_cast<std::size_t>(at));
}

void draw_box_rule(const box_layout& box, int row)
{
    char out[box_widest_text + 4];
    int width = box.text_width + 4;
    std::memset(out, '-', static_cast<std::size_t>(width));
    out[0] = '+';
    out[width - 1] = '+';
    grid_move(grid, box.top + row, box.left);
    grid_write(grid, out, static_cast<std::size_t>(width));
}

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
    if (!terminal_on)
        return false;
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

    box_line lines[box_most_lines];
    int widest = widest_paragraph(text);
    int caption_width = static_cast<int>(std::strlen(caption));
    int button_width = static_cast<int>(std::strlen(box_button));
    int wanted = widest > caption_width ? widest : caption_width;
    box_layout box;
    box.text_width = clamp(wanted, box_narrowest_text, box_widest_text);
    int line_count = wrap_box_text(text, box.text_width, lines, box_most_lines);
    int height = line_count + box_frame_rows;
    box.top = (screen_rows - height) / 2;
    box.left = (screen_columns - (box.text_width + 4)) / 2;

    int row = 0;
    draw_box_rule(box, row++);
    draw_box_row(
        box, row++, reinterpret_cast<const unsigned char*>(caption), std::strlen(caption), 0);
    draw_box_rule(box, row++);
    draw_box_row(box, row++, nullptr, 0, 0);
    for (int i = 0; i < line_count; i++)
        draw_box_row(box, row++, lines[i].start, lines[i].length, 0);
    draw_box_row(box, row++, nullptr, 0, 0);
    int button_indent = (box.text_width - button_width) / 2;
    int button_row = row;
    draw_box_row(box, row++, reinterpret_cast<const unsigned char*>(box_button),
        std::strlen(box_button), button_indent);
    draw_box_rule(box, row++);
    grid_move(grid, box.top + button_row, box.left + 2 + button_indent + 2);

    wait_to_dismiss_box();

    grid = beneath;
    for (int i = 0; i < screen_rows; i++)
        grid.row_changed[i] = true;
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
