// Drawing the message box into the screen grid. Plain ASCII lines make the
// frame: every terminal draws them one column wide.
#include "message_box.h"

#include <cstddef>
#include <cstring>

#include "gbk.h"
#include "program_texts.h"
#include "screen_grid.h"

namespace {

constexpr int frame_rows = 7;  // rule, caption, rule, blank, ..., blank, button, rule
constexpr int most_lines = screen_rows - 2 - frame_rows;
const char button[] = TEXT_OK_BUTTON;

// One character of box text: its bytes, one column each. A control byte
// shows as a blank and a lead byte without its trail as "?", so that the
// frame stays straight whatever the text holds.
struct box_character {
    int bytes;
    unsigned char shown[2];
};

box_character character_at(const unsigned char* text, std::size_t length, std::size_t at)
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

struct text_line {
    const unsigned char* start;
    std::size_t length;
};

struct box_layout {
    int top;
    int left;
    int text_width;  // columns between "| " and " |"
};

// Splits the text into paragraphs at '\n' and each paragraph into lines of
// at most `width` columns, never inside a double-byte character.
int wrap_text(const char* text, int width, text_line lines[])
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t length = std::strlen(text);
    int count = 0;
    std::size_t line_start = 0;
    int line_width = 0;
    for (std::size_t at = 0; at <= length && count < most_lines;) {
        if (at == length || bytes[at] == '\n') {
            lines[count++] = text_line{bytes + line_start, at - line_start};
            line_start = at + 1;
            line_width = 0;
            at++;
            continue;
        }
        int step = character_at(bytes, length, at).bytes;
        if (line_width + step > width) {
            lines[count++] = text_line{bytes + line_start, at - line_start};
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

// One row of the box: "| ", the text after `indent` blanks, padded to the
// box's width, " |".
void draw_row(screen_grid& grid, const box_layout& box, int row, const char* text,
    std::size_t length, int indent)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    unsigned char out[message_box_widest_text + 4];
    int at = 0;
    out[at++] = '|';
    out[at++] = ' ';
    int used = 0;
    for (; used < indent; used++)
        out[at++] = ' ';
    for (std::size_t i = 0; i < length;) {
        box_character character = character_at(bytes, length, i);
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

void draw_rule(screen_grid& grid, const box_layout& box, int row)
{
    char out[message_box_widest_text + 4];
    int width = box.text_width + 4;
    std::memset(out, '-', static_cast<std::size_t>(width));
    out[0] = '+';
    out[width - 1] = '+';
    grid_move(grid, box.top + row, box.left);
    grid_write(grid, out, static_cast<std::size_t>(width));
}

void draw_blank_row(screen_grid& grid, const box_layout& box, int row)
{
    draw_row(grid, box, row, "", 0, 0);
}

}  // namespace

void draw_message_box(screen_grid& grid, const char* caption, const char* text)
{
    int caption_width = static_cast<int>(std::strlen(caption));
    int widest = widest_paragraph(text);
    box_layout box;
    box.text_width = clamp(widest > caption_width ? widest : caption_width,
        message_box_narrowest_text, message_box_widest_text);
    text_line lines[most_lines];
    int line_count = wrap_text(text, box.text_width, lines);
    box.top = (screen_rows - (line_count + frame_rows)) / 2;
    box.left = (screen_columns - (box.text_width + 4)) / 2;

    int row = 0;
    draw_rule(grid, box, row++);
    draw_row(grid, box, row++, caption, std::strlen(caption), 0);
    draw_rule(grid, box, row++);
    draw_blank_row(grid, box, row++);
    for (int i = 0; i < line_count; i++)
        draw_row(
            grid, box, row++, reinterpret_cast<const char*>(lines[i].start), lines[i].length, 0);
    draw_blank_row(grid, box, row++);
    int button_width = static_cast<int>(std::strlen(button));
    int button_indent = (box.text_width - button_width) / 2;
    int button_row = row;
    draw_row(grid, box, row++, button, std::strlen(button), button_indent);
    draw_rule(grid, box, row);
    grid_move(grid, box.top + button_row, box.left + 2 + button_indent + 2);  // on "确定"
}
