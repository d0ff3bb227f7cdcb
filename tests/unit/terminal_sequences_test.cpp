// The painter's choice of cursor moves and look changes: given a terminal's
// strings, the cheapest way there.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "terminal_sequences.h"

namespace {

// xterm's strings, as its terminfo entry has them.
terminal_strings xterm_like()
{
    // Strings not named below stay null, and a null string stands for one the terminal lacks, as
    // foreground_bgr does here.
    terminal_strings strings = {};
    // The %i adds one to both parameters, because places in these tests count from 0 and the
    // terminal's from 1: row 4, column 17 becomes "\033[5;18H".
    strings.to_place = "\033[%i%p1%d;%p2%dH";
    strings.to_column = "\033[%i%p1%dG";
    strings.to_row = "\033[%i%p1%dd";
    strings.right = "\033[%p1%dC";
    strings.right_one = "\033[C";
    strings.left = "\033[%p1%dD";
    strings.left_one = "\b";
    strings.down = "\033[%p1%dB";
    strings.down_one = "\n";
    strings.up = "\033[%p1%dA";
    strings.up_one = "\033[A";
    strings.to_line_start = "\r";
    strings.home = "\033[H";
    strings.reset_look = "\033(B\033[m";
    // Colours below 8 give 3 and the digit, 8 to 15 give 9 and the colour less 8, and the rest
    // take 38;5: 1 gives 31, 9 gives 91. The background string does the same with 4, 10 and 48;5,
    // so 15 gives 107 and 200 gives 48;5;200.
    strings.foreground = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    strings.background = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    strings.default_colours = "\033[39;49m";
    strings.bold = "\033[1m";
    strings.reverse = "\033[7m";
    return strings;
}

// vt100's: no row or column address and no colours, padding on some strings.
terminal_strings vt100_like()
{
    // What is not replaced below stays as in xterm: home, CR, LF, backspace and the counted moves.
    terminal_strings strings = xterm_like();
    // $<5> is terminfo's notation for a delay of 5 milliseconds, not bytes to send, so the
    // expected strings below have none of it.
    strings.to_place = "\033[%i%p1%d;%p2%dH$<5>";
    strings.to_column = strings.to_row = nullptr;
    strings.right_one = "\033[C$<2>";
    strings.up_one = "\033[A$<2>";
    strings.reset_look = "\033[m\017$<2>";
    strings.reverse = "\033[7m$<2>";
    strings.bold = "\033[1m$<2>";
    strings.foreground = strings.background = strings.default_colours = nullptr;
    return strings;
}

// A terminal that can only address the cursor.
terminal_strings address_only()
{
    // With to_place alone, even a move along the row has to be a full address.
    terminal_strings strings = {};
    strings.to_place = "\033[%i%p1%d;%p2%dH";
    return strings;
}

// A row of the screen as the painter offers it for rewriting: each
// character of `text` one cell, '-' a cell that cannot be written again in
// the current look, '*' a wide character (three bytes) with its right half.
struct rewritable_row {
    char text[120][4] = {};
    // Bytes that write the cell again: 0 marks the right half of a wide character, -1 a cell that
    // must not be written over.
    signed char length[120] = {};
    explicit rewritable_row(const char* cells)
    {
        // The position in `cells` is also the column, so the character after a '*' falls under its
        // right half and is not read. Columns past the end of the string are blanks that may be
        // rewritten.
        for (int i = 0; i < 120; i++) {
            char cell = i < static_cast<int>(std::strlen(cells)) ? cells[i] : ' ';
            if (cell == '*') {
                std::memcpy(text[i], "\xe4\xb8\xad", 3);
                length[i] = 3;
                length[++i] = 0;
                continue;
            }
            text[i][0] = cell;
            length[i] = cell == '-' ? -1 : 1;
        }
    }
    // The callback a row_rewrite carries: it hands out the cell's bytes through `bytes` and
    // returns their length, with `row` being the pointer that view() stored.
    static int cell(const void* row, int column, const char** bytes)
    {
        const rewritable_row& cells = *static_cast<const rewritable_row*>(row);
        *bytes = cells.text[column];
        return cells.length[column];
    }
    // The view only points at this row, so the row has to outlive it.
    row_rewrite view() const { return row_rewrite{cell, this}; }
};

cursor_place at(int row, int column)
{
    return cursor_place{row, column, true, false};
}

// The state after a character was written in the last column: the cursor still shows there, but
// the next character goes to the start of the following row.
cursor_place wrapping_at(int row, int column)
{
    return cursor_place{row, column, true, true};
}

// The row and column mean nothing here, as the third member says the place is not known. Hence a
// move to 0, 0 from here still has to send home.
cursor_place anywhere()
{
    return cursor_place{0, 0, false, false};
}

struct move_case {
    const char* what;
    terminal_strings strings;
    cursor_place from;
    int row, column;
    // Whether a character will be written at the target. Only then can a pending wrap stand in for
    // the move to the next row; for the cursor alone CR LF is needed.
    bool writing;
    const char* row_cells;  // the target row offered for rewriting, or nullptr
    std::string expected;
};

TEST(TerminalSequences, EachMoveIsTheCheapestTheTerminalHas)
{
    // Cheapest means fewest bytes. From column 10 to 7, three backspaces beat the four bytes of
    // "\033[3D"; from 50 to 2, "\033[3G" takes four where "\033[48D" takes five. On a tie the
    // count wins: four blanks are as long as "\033[4C". With a wrap pending, backspaces are not
    // used even where they would be shorter, so column 116 is reached by its address.
    const move_case cases[] = {
        {"from anywhere: an address", xterm_like(), anywhere(), 4, 17, true, nullptr, "\033[5;18H"},
        {"from anywhere to the top left: home", xterm_like(), anywhere(), 0, 0, true, nullptr,
            "\033[H"},
        {"along the row past the blanks of a frame", xterm_like(), at(4, 1), 4, 17, true, nullptr,
            "\033[16C"},
        {"two blanks are cheaper written again", xterm_like(), at(4, 1), 4, 3, true, "|  |", "  "},
        {"as long as a count: the count, offered first", xterm_like(), at(4, 1), 4, 5, true,
            "|    |", "\033[4C"},
        {"a cell that would change is not written over", xterm_like(), at(4, 1), 4, 3, true, "|- |",
            "\033[2C"},
        {"a wide character written again whole", xterm_like(), at(4, 0), 4, 2, true, "*|",
            "\xe4\xb8\xad"},
        {"never from the right half of a wide character", xterm_like(), at(4, 1), 4, 2, true, "*|",
            "\033[C"},
        {"the next row's start: LF CR", xterm_like(), at(4, 95), 5, 0, true, nullptr, "\n\r"},
        {"a row up", xterm_like(), at(10, 5), 9, 5, false, nullptr, "\033[A"},
        {"three rows down: line feeds", xterm_like(), at(10, 5), 13, 5, false, nullptr, "\n\n\n"},
        {"far up: a row address", xterm_like(), at(28, 5), 0, 5, false, nullptr, "\033[1d"},
        {"three columns back: backspaces", xterm_like(), at(4, 10), 4, 7, true, nullptr, "\b\b\b"},
        {"far back: a column address", xterm_like(), at(4, 50), 4, 2, true, nullptr, "\033[3G"},
        {"back to the start and over a cell", xterm_like(), at(4, 50), 4, 1, true, "|", "\r|"},
        {"a wrap pending goes on by itself", xterm_like(), wrapping_at(4, 119), 5, 0, true, nullptr,
            ""},
        {"but not for the cursor alone", xterm_like(), wrapping_at(4, 119), 5, 0, false, nullptr,
            "\r\n"},
        {"a wrap pending: only a column move ends it", xterm_like(), wrapping_at(4, 119), 4, 119,
            false, nullptr, "\033[120G"},
        {"a wrap pending, then back along the row", xterm_like(), wrapping_at(4, 119), 4, 116, true,
            nullptr, "\033[117G"},
        {"no column address: CR and a count", vt100_like(), at(4, 110), 4, 5, true, nullptr,
            "\r\033[5C"},
        {"padding is left out", vt100_like(), anywhere(), 2, 3, true, nullptr, "\033[3;4H"},
        {"padded single steps", vt100_like(), at(4, 5), 4, 6, true, nullptr, "\033[C"},
        {"a terminal that only addresses", address_only(), at(4, 1), 4, 17, true, nullptr,
            "\033[5;18H"},
    };
    for (const move_case& each : cases) {
        SCOPED_TRACE(each.what);
        // The row is built even without row_cells, but then a null view is passed and no cell may
        // be rewritten.
        rewritable_row cells(each.row_cells ? each.row_cells : "");
        row_rewrite view = cells.view();
        char out[64];
        int length = append_cheapest_move(each.strings, each.from, each.row, each.column,
            each.writing, each.row_cells ? &view : nullptr, out, sizeof out);
        // This has to stop the test, as a length of -1 turned into a size_t would make the string
        // below read far past `out`.
        ASSERT_GE(length, 0);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), each.expected);
    }
}

TEST(TerminalSequences, AMoveThatDoesNotFitIsNotHalfWritten)
{
    // From an unknown place only the address will do, and "\033[21;101H" takes nine bytes.
    char out[4];
    EXPECT_EQ(
        append_cheapest_move(xterm_like(), anywhere(), 20, 100, true, nullptr, out, sizeof out),
        -1);
    // Here the buffer is large enough, so the -1 can only come from the lack of any string to move
    // with.
    terminal_strings none = {};
    char room[64];
    EXPECT_EQ(append_cheapest_move(none, anywhere(), 2, 3, true, nullptr, room, sizeof room), -1);
}

// A look is foreground, background and attributes, where -1 is the terminal's own colour. With
// from_known false, `from` is ignored and a null pointer is passed in its place.
struct look_case {
    const char* what;
    terminal_strings strings;
    bool from_known;
    terminal_look from;
    terminal_look to;
    std::string expected;
};

TEST(TerminalSequences, EachLookChangeIsTheShortest)
{
    terminal_strings bgr_only = {};
    bgr_only.reset_look = "\033[m";
    // These strings number the colours with blue and red exchanged, so 1 has to be sent as 4 and 4
    // as 1: foreground 1 on background 4 becomes 34 and 41.
    bgr_only.foreground_bgr = "\033[3%p1%dm";
    bgr_only.background_bgr = "\033[4%p1%dm";
    // A reset drops colours and attributes together, so what should stay is sent again: taking
    // bold from 1 on 7 gives the reset, 31 and 47. Back to plain, the reset's six bytes beat the
    // eight of "\033[39;49m".
    const look_case cases[] = {
        {"a theme's colours from the plain look", xterm_like(), true, {-1, -1, 0}, {0, 15, 0},
            "\033[30m\033[107m"},
        {"a colour of 256", xterm_like(), true, {-1, -1, 0}, {-1, 200, 0}, "\033[48;5;200m"},
        {"only what changes", xterm_like(), true, {0, 15, 0}, {9, 15, 0}, "\033[91m"},
        {"back to plain: a reset is shorter than both colours back", xterm_like(), true, {0, 15, 0},
            {-1, -1, 0}, "\033(B\033[m"},
        {"a look not known: a reset first", xterm_like(), false, {}, {-1, -1, 0}, "\033(B\033[m"},
        {"an attribute added", xterm_like(), true, {1, 7, 0}, {1, 7, look_bold}, "\033[1m"},
        {"an attribute taken away needs a reset", xterm_like(), true, {1, 7, look_bold}, {1, 7, 0},
            "\033(B\033[m\033[31m\033[47m"},
        {"one colour back to the terminal's own", xterm_like(), true, {7, 0, 0}, {7, -1, 0},
            "\033(B\033[m\033[37m"},
        {"nothing changes", xterm_like(), true, {0, 15, 0}, {0, 15, 0}, ""},
        {"reverse video on a terminal without colours", vt100_like(), true, {-1, -1, 0},
            {-1, -1, look_reverse}, "\033[7m"},
        {"and off again", vt100_like(), true, {-1, -1, look_reverse}, {-1, -1, 0}, "\033[m\017"},
        {"blue and red swapped for the old colour strings", bgr_only, true, {-1, -1, 0}, {1, 4, 0},
            "\033[34m\033[41m"},
    };
    for (const look_case& each : cases) {
        SCOPED_TRACE(each.what);
        char out[64];
        int length = append_look_change(
            each.strings, each.from_known ? &each.from : nullptr, each.to, out, sizeof out);
        ASSERT_GE(length, 0);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), each.expected);
    }
}

TEST(TerminalSequences, ALookTheTerminalCannotShowIsRefused)
{
    char out[64];
    // Without a foreground string the colour cannot be shown, and the caller is told so by -1
    // rather than given a partial change.
    terminal_look red = {1, -1, 0};
    terminal_look plain = plain_look();
    EXPECT_EQ(append_look_change(vt100_like(), &plain, red, out, sizeof out), -1);
}

}  // namespace
