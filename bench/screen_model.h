// What an xterm would show after a stream of output. libvterm reads the
// stream (cursor motion, erasing, insert/delete, scroll regions, repeat,
// colours and attributes, the alternate screen, UTF-8 with wide characters)
// and a screen_model is a copy of its screen: the benchmark reads it to know
// when a key's response is complete (the screen shows the expected text and
// cursor) and compares two of them to estimate how few bytes the change
// between them needs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct cell_look {
    short foreground = -1;  // colour index, -1 the terminal's default, 256 a direct colour
    short background = -1;
    unsigned char attributes = 0;  // look_* bits
    bool operator==(const cell_look& other) const
    {
        return foreground == other.foreground && background == other.background
            && attributes == other.attributes;
    }
    bool operator!=(const cell_look& other) const { return !(*this == other); }
};

enum : unsigned char {
    look_bold = 1,
    look_italic = 2,
    look_underline = 4,
    look_blink = 8,
    look_reverse = 16,
    look_strike = 32,
};

struct screen_cell {
    std::string text = " ";   // UTF-8; empty for the right half of a wide character
    unsigned char width = 1;  // 2 for a wide character, 0 for its right half
    cell_look look;
};

// One moment of the screen, to keep and compare.
struct screen_model {
    int rows = 0;
    int columns = 0;
    std::vector<screen_cell> cells;  // row-major
    int row = 0;                     // the cursor
    int column = 0;
    bool cursor_visible = true;
    cell_look pen;  // what the next character would be written in
};

// A blank screen of the given size, the cursor at the top left.
screen_model blank_screen(int rows, int columns);

// The terminal that the program's output goes to: libvterm with UTF-8 and
// the alternate screen on, its screen copied into a screen_model cell by
// cell as libvterm reports them changed.
class terminal_model {
public:
    terminal_model(int rows, int columns);
    ~terminal_model();
    terminal_model(const terminal_model&) = delete;
    terminal_model& operator=(const terminal_model&) = delete;

    void feed(const char* bytes, std::size_t length);
    void feed(const std::string& bytes) { feed(bytes.data(), bytes.size()); }
    // The screen as it is after everything fed so far.
    const screen_model& screen();

    struct state;  // libvterm's objects and the rows to copy again

private:
    std::unique_ptr<state> state_;
};

const screen_cell& screen_at(const screen_model& screen, int row, int column);

// The row's text in UTF-8, a wide character once, trailing blanks kept.
std::string screen_row_text(const screen_model& screen, int row);
bool screen_shows(const screen_model& screen, const std::string& text);

// Cells that look different (text, colours, attributes as they appear).
int screen_cells_changed(const screen_model& before, const screen_model& after);

// A close estimate of the fewest bytes that turn `before` into `after` on an
// xterm, cursor placement included: changed cells written in runs with a
// cursor address before each, colours set where they change, or the whole
// screen erased and its non-blank cells written, whichever is cheaper.
long screen_update_bytes_needed(const screen_model& before, const screen_model& after);

// The fewest bytes that take an xterm's cursor from (row, column) to
// (to_row, to_column): a cursor address, or a row move (line feeds, CUD,
// CUU, VPA) and a column move (carriage return, backspaces, CUF, CUB,
// HPA). `pending_wrap`: the last character went into the last column, so
// the next one goes to the start of the next row by itself. A row or column
// below 0 stands for a place not known, which only an address leaves.
long cursor_move_bytes(int row, int column, bool pending_wrap, int to_row, int to_column);

// The shortest SGR sequence that turns the pen `from` into `to`: only the
// changed parameters, or a reset and every parameter of `to`.
long pen_change_bytes(const cell_look& from, const cell_look& to);

// The floor of a full repaint: the screen erased in its most common
// background (the SGR for it and ESC [ 2 J), then every cell that does not
// look erased written in reading order, its UTF-8 bytes and a pen change
// where the look changes, with the shortest cursor move before each run
// (cursor_move_bytes, or writing the blanks between two runs of a row where
// that is shorter), and the cursor moved to where `after` has it.
long screen_paint_floor(const screen_model& after);
