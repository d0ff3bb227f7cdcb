// The screen model over libvterm: libvterm parses and keeps the screen; the
// damage it reports marks the cells to copy into the screen_model, which is
// brought up to date only when it is read.
#include "screen_model.h"

#include <algorithm>
#include <vterm.h>

#include "utf8_text.h"

struct terminal_model::state {
    VTerm* vterm = nullptr;
    VTermScreen* vterm_screen = nullptr;
    screen_model shown;
    // Per row, the columns libvterm reported changed since the last copy:
    // from damaged_from up to (not including) damaged_to.
    std::vector<int> damaged_from, damaged_to;
    bool cursor_visible = true;
};

screen_model blank_screen(int rows, int columns)
{
    screen_model screen;
    screen.rows = rows;
    screen.columns = columns;
    screen.cells.assign(static_cast<std::size_t>(rows * columns), screen_cell());
    return screen;
}

// ------------------------------------------------------------- libvterm's reports

static int on_damage(VTermRect rect, void* user)
{
    auto& terminal = *static_cast<terminal_model::state*>(user);
    for (int row = std::max(rect.start_row, 0); row < std::min(rect.end_row, terminal.shown.rows);
         row++) {
        int& from = terminal.damaged_from[static_cast<std::size_t>(row)];
        int& to = terminal.damaged_to[static_cast<std::size_t>(row)];
        from = std::min(from, rect.start_col);
        to = std::max(to, rect.end_col);
    }
    return 1;
}

static int on_property(VTermProp property, VTermValue* value, void* user)
{
    auto& terminal = *static_cast<terminal_model::state*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE)
        terminal.cursor_visible = value->boolean != 0;
    return 1;
}

// Without a moverect handler libvterm reports a scroll as damage to the
// rows it moved, which is all the copy needs.
static const VTermScreenCallbacks callbacks = {
    on_damage,
    nullptr,  // moverect
    nullptr,  // movecursor
    on_property,
    nullptr,  // bell
    nullptr,  // resize
    nullptr,  // sb_pushline
    nullptr,  // sb_popline
};

// ------------------------------------------------------------- copying the screen

static short colour_index(const VTermColor& colour, bool is_default)
{
    if (is_default)
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour))
        return colour.indexed.idx;
    return 256;  // a direct colour: only "some colour" matters here
}

static short foreground_of(const VTermColor& colour)
{
    return colour_index(colour, VTERM_COLOR_IS_DEFAULT_FG(&colour));
}

static short background_of(const VTermColor& colour)
{
    return colour_index(colour, VTERM_COLOR_IS_DEFAULT_BG(&colour));
}

static unsigned char attributes_of(const VTermScreenCellAttrs& attributes)
{
    unsigned char bits = 0;
    if (attributes.bold)
        bits |= look_bold;
    if (attributes.italic)
        bits |= look_italic;
    if (attributes.underline)
        bits |= look_underline;
    if (attributes.blink)
        bits |= look_blink;
    if (attributes.reverse)
        bits |= look_reverse;
    if (attributes.strike)
        bits |= look_strike;
    return bits;
}

// libvterm marks the right half of a wide character with the code point -1
// and an erased cell with none.
static screen_cell cell_of(const VTermScreenCell& source)
{
    screen_cell copy;
    copy.look.foreground = foreground_of(source.fg);
    copy.look.background = background_of(source.bg);
    copy.look.attributes = attributes_of(source.attrs);
    if (source.chars[0] == static_cast<uint32_t>(-1)) {
        copy.text.clear();
        copy.width = 0;
        return copy;
    }
    if (source.chars[0] == 0)
        return copy;
    copy.width = static_cast<unsigned char>(character_columns(source.chars[0]) == 2 ? 2 : 1);
    copy.text.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && source.chars[i] != 0; i++)
        utf8_append(copy.text, source.chars[i]);
    return copy;
}

// libvterm leaves the other half of a wide character in place when one half
// is written over; xterm shows that half blank, and so does the copy.
static void blank_broken_halves(screen_cell* row, int columns, int from, int to)
{
    for (int column = from; column < to; column++) {
        bool lone_left
            = row[column].width == 2 && (column + 1 == columns || row[column + 1].width != 0);
        bool lone_right = row[column].width == 0 && (column == 0 || row[column - 1].width != 2);
        if (lone_left || lone_right) {
            row[column].text = " ";
            row[column].width = 1;
        }
    }
}

// Copies the damaged columns of a row and one more on each side, where a
// wide character may have lost its other half.
static void copy_damage(terminal_model::state& terminal, int row)
{
    screen_model& shown = terminal.shown;
    int& damaged_from = terminal.damaged_from[static_cast<std::size_t>(row)];
    int& damaged_to = terminal.damaged_to[static_cast<std::size_t>(row)];
    if (damaged_from >= damaged_to)
        return;
    int from = std::max(damaged_from - 1, 0);
    int to = std::min(damaged_to + 1, shown.columns);
    screen_cell* cells = &shown.cells[static_cast<std::size_t>(row * shown.columns)];
    for (int column = from; column < to; column++) {
        VTermScreenCell source;
        vterm_screen_get_cell(terminal.vterm_screen, VTermPos{row, column}, &source);
        cells[column] = cell_of(source);
    }
    blank_broken_halves(cells, shown.columns, from, to);
    damaged_from = shown.columns;
    damaged_to = 0;
}

static bool pen_flag(VTermState* state, VTermAttr attribute)
{
    VTermValue value;
    vterm_state_get_penattr(state, attribute, &value);
    return value.boolean != 0;
}

static cell_look pen_of(VTermState* state)
{
    cell_look pen;
    VTermValue value;
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
    pen.foreground = foreground_of(value.color);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    pen.background = background_of(value.color);
    vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value);
    VTermScreenCellAttrs attributes = {};
    attributes.bold = pen_flag(state, VTERM_ATTR_BOLD);
    attributes.underline = value.number != 0;
    attributes.italic = pen_flag(state, VTERM_ATTR_ITALIC);
    attributes.blink = pen_flag(state, VTERM_ATTR_BLINK);
    attributes.reverse = pen_flag(state, VTERM_ATTR_REVERSE);
    attributes.strike = pen_flag(state, VTERM_ATTR_STRIKE);
    pen.attributes = attributes_of(attributes);
    return pen;
}

// ------------------------------------------------------------- the terminal

terminal_model::terminal_model(int rows, int columns)
    : state_(new state)
{
    state_->vterm = vterm_new(rows, columns);
    vterm_set_utf8(state_->vterm, 1);
    state_->vterm_screen = vterm_obtain_screen(state_->vterm);
    vterm_screen_set_callbacks(state_->vterm_screen, &callbacks, state_.get());
    vterm_screen_enable_altscreen(state_->vterm_screen, 1);
    vterm_screen_reset(state_->vterm_screen, 1);
    state_->shown = blank_screen(rows, columns);
    state_->damaged_from.assign(static_cast<std::size_t>(rows), 0);
    state_->damaged_to.assign(static_cast<std::size_t>(rows), columns);
}

terminal_model::~terminal_model()
{
    vterm_free(state_->vterm);
}

void terminal_model::feed(const char* bytes, std::size_t length)
{
    vterm_input_write(state_->vterm, bytes, length);
}

const screen_model& terminal_model::screen()
{
    state& terminal = *state_;
    for (int row = 0; row < terminal.shown.rows; row++)
        copy_damage(terminal, row);
    VTermState* vterm_state = vterm_obtain_state(terminal.vterm);
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_state, &cursor);
    terminal.shown.row = cursor.row;
    terminal.shown.column = cursor.col;
    terminal.shown.cursor_visible = terminal.cursor_visible;
    terminal.shown.pen = pen_of(vterm_state);
    return terminal.shown;
}

// ------------------------------------------------------------- reading it

const screen_cell& screen_at(const screen_model& screen, int row, int column)
{
    return screen.cells[static_cast<std::size_t>(row * screen.columns + column)];
}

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
