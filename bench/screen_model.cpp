// The screen model: a byte-at-a-time parser in the style of a VT500 state
// machine, acting on a grid of cells as xterm does.
#include "screen_model.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwchar>

enum parser_state {
    ground,
    escape,
    escape_charset,
    control_sequence,
    operating_string,
    other_string
};

void screen_init(screen_model& screen, int rows, int columns)
{
    screen = screen_model();
    screen.rows = rows;
    screen.columns = columns;
    screen.cells.assign(static_cast<std::size_t>(rows * columns), screen_cell());
    screen.bottom = rows - 1;
}

static screen_cell& cell(screen_model& screen, int row, int column)
{
    return screen.cells[static_cast<std::size_t>(row * screen.columns + column)];
}

const screen_cell& screen_at(const screen_model& screen, int row, int column)
{
    return screen.cells[static_cast<std::size_t>(row * screen.columns + column)];
}

// ------------------------------------------------------------- cells

// Erased cells take the pen's background only (xterm's back-colour erase).
static screen_cell blank_cell(const screen_model& screen)
{
    screen_cell blank;
    blank.look.background = screen.pen.background;
    return blank;
}

// Before a cell is overwritten or erased: a wide character losing one half
// loses the other too.
static void split_wide_at(screen_model& screen, int row, int column)
{
    screen_cell& target = cell(screen, row, column);
    if (target.width == 0 && column > 0)
        cell(screen, row, column - 1) = blank_cell(screen);
    if (target.width == 2 && column + 1 < screen.columns)
        cell(screen, row, column + 1) = blank_cell(screen);
}

static void erase_cells(screen_model& screen, int row, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, screen.columns - 1);
    if (from > to)
        return;
    split_wide_at(screen, row, from);
    split_wide_at(screen, row, to);
    for (int column = from; column <= to; column++)
        cell(screen, row, column) = blank_cell(screen);
}

static void erase_rows(screen_model& screen, int from, int to)
{
    for (int row = std::max(from, 0); row <= std::min(to, screen.rows - 1); row++)
        erase_cells(screen, row, 0, screen.columns - 1);
}

// Moves the rows of the scroll region up (count > 0) or down (count < 0).
static void scroll_region(screen_model& screen, int first, int last, int count)
{
    int height = last - first + 1;
    if (height <= 0 || count == 0)
        return;
    int shift = std::min(std::abs(count), height);
    auto row_begin = [&](int row) { return screen.cells.begin() + row * screen.columns; };
    if (count > 0)
        std::rotate(row_begin(first), row_begin(first + shift), row_begin(last + 1));
    else
        std::rotate(row_begin(first), row_begin(last + 1 - shift), row_begin(last + 1));
    if (count > 0)
        erase_rows(screen, last - shift + 1, last);
    else
        erase_rows(screen, first, first + shift - 1);
}

static void line_feed(screen_model& screen)
{
    screen.wrap_pending = false;
    if (screen.row == screen.bottom)
        scroll_region(screen, screen.top, screen.bottom, 1);
    else if (screen.row < screen.rows - 1)
        screen.row++;
}

static void reverse_line_feed(screen_model& screen)
{
    screen.wrap_pending = false;
    if (screen.row == screen.top)
        scroll_region(screen, screen.top, screen.bottom, -1);
    else if (screen.row > 0)
        screen.row--;
}

static void move_to(screen_model& screen, int row, int column)
{
    screen.row = std::clamp(row, 0, screen.rows - 1);
    screen.column = std::clamp(column, 0, screen.columns - 1);
    screen.wrap_pending = false;
}

// ------------------------------------------------------------- printing

// DEC special graphics, as curses' line-drawing set uses it.
static std::string line_drawing_glyph(unsigned char byte)
{
    static const char* const glyphs[] = {
        "◆",
        "▒",
        "␉",
        "␌",
        "␍",
        "␊",
        "°",
        "±",
        "␤",
        "␋",
        "┘",
        "┐",
        "┌",
        "└",
        "┼",
        "⎺",
        "⎻",
        "─",
        "⎼",
        "⎽",
        "├",
        "┤",
        "┴",
        "┬",
        "│",
        "≤",
        "≥",
        "π",
        "≠",
        "£",
        "·",
    };
    if (byte >= 0x60 && byte <= 0x7e)
        return glyphs[byte - 0x60];
    return std::string(1, static_cast<char>(byte));
}

static wchar_t code_point_of(const std::string& utf8)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() == 1)
        return bytes[0];
    wchar_t value = bytes[0] & (0x7f >> utf8.size());
    for (std::size_t i = 1; i < utf8.size(); i++)
        value = (value << 6) | (bytes[i] & 0x3f);
    return value;
}

static int width_of(const std::string& utf8)
{
    static bool locale_set = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)locale_set;
    int width = wcwidth(code_point_of(utf8));
    return width < 0 ? 1 : width;
}

static void print_glyph(screen_model& screen, const std::string& glyph)
{
    int width = width_of(glyph);
    if (width == 0) {  // a combining mark joins the character before it
        int column = screen.wrap_pending ? screen.column : screen.column - 1;
        if (column >= 0) {
            screen_cell& before = cell(screen, screen.row, column);
            if (before.width == 0 && column > 0)
                cell(screen, screen.row, column - 1).text += glyph;
            else
                before.text += glyph;
        }
        return;
    }
    if (screen.wrap_pending && screen.auto_wrap) {
        screen.column = 0;
        line_feed(screen);
    }
    screen.wrap_pending = false;
    if (width == 2 && screen.column == screen.columns - 1) {
        if (!screen.auto_wrap)
            return;
        erase_cells(screen, screen.row, screen.column, screen.column);
        screen.column = 0;
        line_feed(screen);
    }
    split_wide_at(screen, screen.row, screen.column);
    if (width == 2)
        split_wide_at(screen, screen.row, screen.column + 1);
    screen_cell& target = cell(screen, screen.row, screen.column);
    target.text = glyph;
    target.width = static_cast<unsigned char>(width);
    target.look = screen.pen;
    if (width == 2) {
        screen_cell& right = cell(screen, screen.row, screen.column + 1);
        right.text.clear();
        right.width = 0;
        right.look = screen.pen;
    }
    screen.last_printed = glyph;
    screen.column += width;
    if (screen.column >= screen.columns) {
        screen.column = screen.columns - 1;
        screen.wrap_pending = true;
    }
}

// ------------------------------------------------------------- sequences

static std::vector<int> parameters_of(const std::string& text)
{
    std::vector<int> values(1, -1);
    for (char byte : text) {
        if (byte >= '0' && byte <= '9') {
            int& value = values.back();
            value = (value < 0 ? 0 : value) * 10 + (byte - '0');
            value = std::min(value, 100000);
        } else if (byte == ';' || byte == ':') {
            values.push_back(-1);
        }
    }
    return values;
}

// The parameter at `index`, with `fallback` for one left out or 0 where 0
// means the default.
static int parameter(const std::vector<int>& values, std::size_t index, int fallback)
{
    if (index >= values.size() || values[index] <= 0)
        return fallback;
    return values[index];
}

static void apply_extended_colour(const std::vector<int>& values, std::size_t& i, short& colour)
{
    int kind = i + 1 < values.size() ? values[i + 1] : -1;
    if (kind == 5) {
        colour = static_cast<short>(i + 2 < values.size() ? std::max(values[i + 2], 0) : 0);
        i += 2;
    } else if (kind == 2) {
        colour = 256;  // a direct colour: only "some colour" matters here
        i += 4;
    }
}

static void select_graphic_rendition(screen_model& screen, const std::vector<int>& values)
{
    cell_look& pen = screen.pen;
    for (std::size_t i = 0; i < values.size(); i++) {
        int value = std::max(values[i], 0);
        if (value == 0)
            pen = cell_look();
        else if (value == 1)
            pen.attributes |= look_bold;
        else if (value == 2)
            pen.attributes |= look_dim;
        else if (value == 3)
            pen.attributes |= look_italic;
        else if (value == 4)
            pen.attributes |= look_underline;
        else if (value == 5)
            pen.attributes |= look_blink;
        else if (value == 7)
            pen.attributes |= look_reverse;
        else if (value == 8)
            pen.attributes |= look_invisible;
        else if (value == 22)
            pen.attributes &= ~(look_bold | look_dim);
        else if (value == 23)
            pen.attributes &= ~look_italic;
        else if (value == 24)
            pen.attributes &= ~look_underline;
        else if (value == 25)
            pen.attributes &= ~look_blink;
        else if (value == 27)
            pen.attributes &= ~look_reverse;
        else if (value == 28)
            pen.attributes &= ~look_invisible;
        else if (value >= 30 && value <= 37)
            pen.foreground = static_cast<short>(value - 30);
        else if (value == 38)
            apply_extended_colour(values, i, pen.foreground);
        else if (value == 39)
            pen.foreground = -1;
        else if (value >= 40 && value <= 47)
            pen.background = static_cast<short>(value - 40);
        else if (value == 48)
            apply_extended_colour(values, i, pen.background);
        else if (value == 49)
            pen.background = -1;
        else if (value >= 90 && value <= 97)
            pen.foreground = static_cast<short>(value - 90 + 8);
        else if (value >= 100 && value <= 107)
            pen.background = static_cast<short>(value - 100 + 8);
    }
}

static void set_private_mode(screen_model& screen, const std::vector<int>& values, bool on)
{
    for (int mode : values) {
        if (mode == 25) {
            screen.cursor_visible = on;
        } else if (mode == 7) {
            screen.auto_wrap = on;
        } else if (mode == 1049 || mode == 1047 || mode == 47) {
            // Only the alternate screen is modelled: entering or leaving it
            // starts from a blank one.
            if (mode == 1049 && on) {
                screen.saved_row = screen.row;
                screen.saved_column = screen.column;
            }
            cell_look pen = screen.pen;
            screen.pen = cell_look();
            erase_rows(screen, 0, screen.rows - 1);
            screen.pen = pen;
            if (mode == 1049 && !on)
                move_to(screen, screen.saved_row, screen.saved_column);
        }
    }
}

static void insert_cells(screen_model& screen, int count)
{
    int row = screen.row;
    count = std::min(count, screen.columns - screen.column);
    split_wide_at(screen, row, screen.column);
    for (int column = screen.columns - 1; column >= screen.column + count; column--)
        cell(screen, row, column) = cell(screen, row, column - count);
    erase_cells(screen, row, screen.column, screen.column + count - 1);
    if (cell(screen, row, screen.columns - 1).width == 2)
        cell(screen, row, screen.columns - 1) = blank_cell(screen);
}

static void delete_cells(screen_model& screen, int count)
{
    int row = screen.row;
    count = std::min(count, screen.columns - screen.column);
    split_wide_at(screen, row, screen.column);
    split_wide_at(screen, row, std::min(screen.column + count, screen.columns - 1));
    for (int column = screen.column; column < screen.columns - count; column++)
        cell(screen, row, column) = cell(screen, row, column + count);
    erase_cells(screen, row, screen.columns - count, screen.columns - 1);
}

static void erase_in_display(screen_model& screen, int how)
{
    if (how == 0) {
        erase_cells(screen, screen.row, screen.column, screen.columns - 1);
        erase_rows(screen, screen.row + 1, screen.rows - 1);
    } else if (how == 1) {
        erase_rows(screen, 0, screen.row - 1);
        erase_cells(screen, screen.row, 0, screen.column);
    } else {
        erase_rows(screen, 0, screen.rows - 1);
    }
}

static void erase_in_line(screen_model& screen, int how)
{
    if (how == 0)
        erase_cells(screen, screen.row, screen.column, screen.columns - 1);
    else if (how == 1)
        erase_cells(screen, screen.row, 0, screen.column);
    else
        erase_cells(screen, screen.row, 0, screen.columns - 1);
}

static void control_sequence_done(screen_model& screen, char final)
{
    const std::string& text = screen.sequence;
    char marker = text.empty() ? 0 : text[0];
    std::vector<int> values = parameters_of(text);
    if (marker == '?') {
        if (final == 'h' || final == 'l')
            set_private_mode(screen, values, final == 'h');
        return;
    }
    if (marker == '>' || marker == '<' || marker == '=')
        return;  // key modes, device queries: nothing shown
    if (text.find_first_of(" !\"#$%&'()*+,-./") != std::string::npos)
        return;  // sequences with intermediates: cursor style, soft reset and such
    int n = parameter(values, 0, 1);
    switch (final) {
    case '@':
        insert_cells(screen, n);
        break;
    case 'A':
        move_to(screen, screen.row - n, screen.column);
        break;
    case 'B':
    case 'e':
        move_to(screen, screen.row + n, screen.column);
        break;
    case 'C':
    case 'a':
        move_to(screen, screen.row, screen.column + n);
        break;
    case 'D':
        move_to(screen, screen.row, screen.column - n);
        break;
    case 'E':
        move_to(screen, screen.row + n, 0);
        break;
    case 'F':
        move_to(screen, screen.row - n, 0);
        break;
    case 'G':
    case '`':
        move_to(screen, screen.row, n - 1);
        break;
    case 'H':
    case 'f':
        move_to(screen, n - 1, parameter(values, 1, 1) - 1);
        break;
    case 'd':
        move_to(screen, n - 1, screen.column);
        break;
    case 'J':
        erase_in_display(screen, std::max(values[0], 0));
        break;
    case 'K':
        erase_in_line(screen, std::max(values[0], 0));
        break;
    case 'X':
        erase_cells(screen, screen.row, screen.column, screen.column + n - 1);
        screen.wrap_pending = false;
        break;
    case 'L':
        if (screen.row >= screen.top && screen.row <= screen.bottom)
            scroll_region(screen, screen.row, screen.bottom, -n);
        screen.column = 0;
        break;
    case 'M':
        if (screen.row >= screen.top && screen.row <= screen.bottom)
            scroll_region(screen, screen.row, screen.bottom, n);
        screen.column = 0;
        break;
    case 'P':
        delete_cells(screen, n);
        break;
    case 'S':
        scroll_region(screen, screen.top, screen.bottom, n);
        break;
    case 'T':
        scroll_region(screen, screen.top, screen.bottom, -n);
        break;
    case 'b':
        for (int i = 0; i < n && !screen.last_printed.empty(); i++)
            print_glyph(screen, screen.last_printed);
        break;
    case 'm':
        select_graphic_rendition(screen, values);
        break;
    case 'r': {
        int top = parameter(values, 0, 1) - 1;
        int bottom = parameter(values, 1, screen.rows) - 1;
        if (top < bottom && bottom < screen.rows) {
            screen.top = top;
            screen.bottom = bottom;
        }
        move_to(screen, 0, 0);
        break;
    }
    case 's':
        screen.saved_row = screen.row;
        screen.saved_column = screen.column;
        break;
    case 'u':
        move_to(screen, screen.saved_row, screen.saved_column);
        break;
    default:
        break;  // reports, window operations, tab stops: nothing shown
    }
}

static void escape_done(screen_model& screen, unsigned char byte)
{
    screen.state = ground;
    switch (byte) {
    case '[':
        screen.state = control_sequence;
        screen.sequence.clear();
        break;
    case ']':
        screen.state = operating_string;
        break;
    case 'P':
    case '_':
    case '^':
    case 'X':
        screen.state = other_string;
        break;
    case '(':
        screen.state = escape_charset;
        break;
    case ')':
    case '*':
    case '+':
        screen.state = escape_charset;
        screen.sequence = "other";  // only G0 is ever shown
        break;
    case '7':
        screen.saved_row = screen.row;
        screen.saved_column = screen.column;
        screen.saved_pen = screen.pen;
        break;
    case '8':
        move_to(screen, screen.saved_row, screen.saved_column);
        screen.pen = screen.saved_pen;
        break;
    case 'D':
        line_feed(screen);
        break;
    case 'E':
        screen.column = 0;
        line_feed(screen);
        break;
    case 'M':
        reverse_line_feed(screen);
        break;
    case 'c': {
        int rows = screen.rows;
        int columns = screen.columns;
        screen_init(screen, rows, columns);
        break;
    }
    default:
        break;  // keypad modes, string terminators and the like
    }
}

static void control_byte(screen_model& screen, unsigned char byte)
{
    switch (byte) {
    case '\b':
        if (screen.column > 0 && !screen.wrap_pending)
            screen.column--;
        screen.wrap_pending = false;
        break;
    case '\t':
        screen.column = std::min((screen.column / 8 + 1) * 8, screen.columns - 1);
        screen.wrap_pending = false;
        break;
    case '\n':
    case '\v':
    case '\f':
        line_feed(screen);
        break;
    case '\r':
        screen.column = 0;
        screen.wrap_pending = false;
        break;
    case 0x1b:
        screen.state = escape;
        break;
    default:
        break;  // BEL, SO, SI and the rest show nothing
    }
}

static void text_byte(screen_model& screen, unsigned char byte)
{
    if (byte < 0x80) {
        screen.utf8_left = 0;
        if (screen.line_drawing)
            print_glyph(screen, line_drawing_glyph(byte));
        else
            print_glyph(screen, std::string(1, static_cast<char>(byte)));
        return;
    }
    if ((byte & 0xc0) == 0x80) {
        if (screen.utf8_left == 0)
            return;  // a stray continuation byte
        screen.utf8 += static_cast<char>(byte);
        if (--screen.utf8_left == 0)
            print_glyph(screen, screen.utf8);
        return;
    }
    screen.utf8 = std::string(1, static_cast<char>(byte));
    screen.utf8_left = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : 1;
}

void screen_feed(screen_model& screen, const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; i++) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        switch (screen.state) {
        case ground:
            if (byte < 0x20 || byte == 0x7f)
                control_byte(screen, byte);
            else
                text_byte(screen, byte);
            break;
        case escape:
            escape_done(screen, byte);
            break;
        case escape_charset:
            if (screen.sequence != "other")
                screen.line_drawing = byte == '0';
            screen.sequence.clear();
            screen.state = ground;
            break;
        case control_sequence:
            if (byte >= 0x40 && byte <= 0x7e) {
                screen.state = ground;
                control_sequence_done(screen, static_cast<char>(byte));
            } else if (byte == 0x1b) {
                screen.state = escape;
            } else if (byte >= 0x20) {
                screen.sequence += static_cast<char>(byte);
            } else {
                control_byte(screen, byte);  // executed in the middle, as xterm does
            }
            break;
        case operating_string:
        case other_string:
            if (byte == 0x07 && screen.state == operating_string)
                screen.state = ground;
            else if (byte == 0x1b)
                screen.state = escape;  // ESC \ ends it
            break;
        }
    }
}

// ------------------------------------------------------------- reading it

std::string screen_row_text(const screen_model& screen, int row)
{
    std::string text;
    for (int column = 0; column < screen.columns; column++)
        text += screen_at(screen, row, column).text;
    return text;
}

bool screen_shows(const screen_model& screen, const std::string& text)
{
    for (int row = 0; row < screen.rows; row++)
        if (screen_row_text(screen, row).find(text) != std::string::npos)
            return true;
    return false;
}
