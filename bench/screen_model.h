// What an xterm would show after a stream of output: enough of the VT/xterm
// control sequences that curses sends under TERM=xterm-256color (cursor
// motion, erasing, insert/delete, scroll regions, repeat, colours and
// attributes, the alternate screen, UTF-8 with wide characters). The
// benchmark uses it to know when a key's response is complete (the screen
// shows the expected text and cursor) and to estimate how few bytes the
// change between two screens needs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct cell_look {
    short foreground = -1;  // colour index, -1 the terminal's default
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
    look_dim = 2,
    look_italic = 4,
    look_underline = 8,
    look_blink = 16,
    look_reverse = 32,
    look_invisible = 64,
};

struct screen_cell {
    std::string text = " ";   // UTF-8; empty for the right half of a wide character
    unsigned char width = 1;  // 2 for a wide character, 0 for its right half
    cell_look look;
};

struct screen_model {
    int rows = 0;
    int columns = 0;
    std::vector<screen_cell> cells;  // row-major
    int row = 0;
    int column = 0;
    bool wrap_pending = false;  // the last column was written; the next character wraps
    bool auto_wrap = true;
    bool cursor_visible = true;
    cell_look pen;
    int top = 0;  // scroll region, inclusive
    int bottom = 0;
    int saved_row = 0;
    int saved_column = 0;
    cell_look saved_pen;
    bool line_drawing = false;  // G0 is the DEC special graphics set
    std::string last_printed;   // for REP

    // Parser state between feeds.
    int state = 0;
    std::string sequence;
    std::string utf8;
    int utf8_left = 0;
};

void screen_init(screen_model& screen, int rows, int columns);
void screen_feed(screen_model& screen, const char* bytes, std::size_t length);
inline void screen_feed(screen_model& screen, const std::string& bytes)
{
    screen_feed(screen, bytes.data(), bytes.size());
}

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
