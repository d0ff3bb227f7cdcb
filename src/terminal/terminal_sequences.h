// The cheapest way to move a terminal's cursor and to change the look of
// what it writes next, chosen among the terminal's own control strings
// (terminfo's, formatted with tiparm): each candidate is formatted and the
// shortest sent. Nothing here knows a terminal type or an escape sequence;
// tests give it strings of their own.
#pragma once

// The strings that move and recolour, nullptr where the terminal has none;
// padding ($<5>) means nothing to a terminal of today and is left out.
struct terminal_strings {
    const char* to_place;        // cup: row, column
    const char* to_column;       // hpa
    const char* to_row;          // vpa
    const char* right;           // cuf: n columns
    const char* right_one;       // cuf1
    const char* left;            // cub
    const char* left_one;        // cub1
    const char* down;            // cud
    const char* down_one;        // cud1 (a line feed on most: left out where it returns too)
    const char* up;              // cuu
    const char* up_one;          // cuu1
    const char* to_line_start;   // cr
    const char* home;            // home
    const char* reset_look;      // sgr0: every attribute off, the terminal's own colours
    const char* foreground;      // setaf (ANSI colour numbers)
    const char* background;      // setab
    const char* foreground_bgr;  // setf, setb: the old kind, blue and red swapped
    const char* background_bgr;
    const char* default_colours;  // op: both colours back to the terminal's own
    const char* bold;
    const char* reverse;
};

// Where the cursor is. `known` false: anywhere (only an address reaches a
// place from there). `wrap_pending`: the last character went into the last
// column of a terminal that wraps late (am and xenl): the cursor shows
// there, and the next character goes to the start of the next row.
struct cursor_place {
    int row;
    int column;
    bool known;
    bool wrap_pending;
};

// Rewriting the cells of the target row between the cursor and the target
// can be the cheapest move (a blank or two, say): `cell` gives, for a
// column of that row, the bytes that write it again as it shows (*text)
// and returns their count: 0 for the right half of a wide character
// (written with its left half), -1 where it cannot be written again
// unchanged in the current look. The chooser asks only for the columns of
// a rewrite that could still be the cheapest move.
struct row_rewrite {
    int (*cell)(const void* row, int column, const char** text);
    const void* row;
};

// Appends to out (room bytes) the cheapest of the terminal's moves from
// `from` to (row, column), and returns the bytes appended (-1 when no move
// fits in the room or the terminal has none that gets there). `writing`: a
// character is written next (so a pending wrap takes the cursor on to the
// next row by itself). `rewrite` may be nullptr.
int append_cheapest_move(const terminal_strings& strings, const cursor_place& from, int row,
    int column, bool writing, const row_rewrite* rewrite, char* out, int room);

// What a cell is written in: colours as the terminal numbers them (-1 its
// own), attributes as look_bold and look_reverse.
enum : unsigned char { look_bold = 1, look_reverse = 2 };
struct terminal_look {
    short foreground;
    short background;
    unsigned char attributes;
};

inline bool same_look(const terminal_look& one, const terminal_look& other)
{
    return one.foreground == other.foreground && one.background == other.background
        && one.attributes == other.attributes;
}

// The look of a terminal just reset (sgr0).
terminal_look plain_look();

// Appends the shortest change from the look `from` (nullptr: not known) to
// `to`: only what changes, or a reset and then what `to` needs. Returns the
// bytes appended, 0 when nothing changes, -1 when it does not fit or the
// terminal cannot show `to` (the cells then come out as it can).
int append_look_change(const terminal_strings& strings, const terminal_look* from,
    const terminal_look& to, char* out, int room);

// A capability's text without its padding ($<...>), into out (room bytes,
// always terminated); returns the length, or -1 when it does not fit.
int copy_without_padding(const char* text, char* out, int room);
