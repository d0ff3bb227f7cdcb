// Checks of the benchmark's own terminal pieces: the screen model must read
// curses' output as xterm would, or the benchmark waits for screens that
// never come (or stops waiting too early); the driver must give the child
// the terminal it promises and read its figures from /proc correctly.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "pty_driver.h"
#include "screen_model.h"

namespace {

// Checks the screen model by feeding it short byte strings and comparing cells, cursor and pen
// with the expected ones, then checks the byte costs computed between screens, and last runs real
// programs through the pty driver. Most screen checks go through screen_after, which starts from a
// blank terminal and returns a copy of its screen; those that need several steps keep a
// terminal_model and feed it again. Sequences count rows and columns from 1, whereas the expected
// positions count from 0. The driver checks need a Linux /proc and the usual /bin programs.
screen_model screen_after(const std::string& bytes, int rows = 30, int columns = 120)
{
    terminal_model terminal(rows, columns);
    terminal.feed(bytes);
    return terminal.screen();
}

std::string trimmed_row(const screen_model& screen, int row)
{
    std::string text = screen_row_text(screen, row);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps round to 0, so the result
    // is an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct placement_case {
    const char* name;
    std::string bytes;
    int row;  // where the text is expected, and the cursor afterwards
    std::string text;
    int cursor_row, cursor_column;
};

TEST(ScreenModel, PlacesTextAndCursorAsXtermDoes)
{
    // In "relative moves" the cursor goes to (2, 3), "ab" fills columns 3 and 4, two steps back
    // from column 5 lead to 3 again, and "c" replaces the "a": "cb" after three blanks, cursor at
    // column 4. The second backspace of the next case finds the cursor at column 0 already and
    // must leave it there. The repeat sequence adds four copies to the dash that is already
    // written, which makes five.
    const placement_case cases[] = {
        {"cursor address", "\033[3;5Habc", 2, "    abc", 2, 7},
        {"row then column", "\033[4dx\033[10Gy", 3, "x        y", 3, 10},
        {"relative moves", "\033[2B\033[3Cab\033[2Dc", 2, "   cb", 2, 4},
        {"carriage return and backspace", "abc\rX\b\bY", 0, "Ybc", 0, 1},
        {"line feed keeps the column", "ab\ncd", 1, "  cd", 1, 4},
        {"moves are clipped at the edges", "\033[99;999HZ\033[999A", 29,
            std::string(119, ' ') + "Z", 0, 119},
        {"repeat the last character", "-\033[4b|", 0, "-----|", 0, 6},
        {"private sequences show nothing", "a\033[>4;1m\033[?25lb\033]0;title\007c", 0, "abc", 0,
            3},
    };
    for (const placement_case& each : cases) {
        screen_model screen = screen_after(each.bytes);
        EXPECT_EQ(trimmed_row(screen, each.row), each.text) << each.name;
        EXPECT_EQ(screen.row, each.cursor_row) << each.name;
        EXPECT_EQ(screen.column, each.cursor_column) << each.name;
    }
}

TEST(ScreenModel, WrapsOnlyWhenTheNextCharacterComes)
{
    terminal_model terminal(30, 120);
    // Exactly 120 characters fill the row. The cursor has to stay on the last column with the wrap
    // still to come, or a program that fills its last row would scroll the screen.
    terminal.feed(std::string(120, 'a'));
    EXPECT_EQ(terminal.screen().row, 0);
    EXPECT_EQ(terminal.screen().column, 119);
    terminal.feed("\rb");  // a carriage return cancels the pending wrap
    EXPECT_EQ(trimmed_row(terminal.screen(), 0), "b" + std::string(119, 'a'));
    EXPECT_EQ(trimmed_row(terminal.screen(), 1), "");

    // Without a carriage return in between, character 121 carries out the wrap and lands on the
    // second row.
    screen_model screen = screen_after(std::string(120, 'a') + "b");
    EXPECT_EQ(trimmed_row(screen, 1), "b");
}

TEST(ScreenModel, WideCharactersTakeTwoCellsAndLoseBothHalves)
{
    terminal_model terminal(30, 120);
    terminal.feed("中文x");
    const screen_model& screen = terminal.screen();
    // Two characters of two cells each and one of a single cell: 2 + 2 + 1 = 5.
    EXPECT_EQ(screen.column, 5);
    EXPECT_EQ(screen_at(screen, 0, 0).width, 2);
    EXPECT_EQ(screen_at(screen, 0, 0).text, "中");
    // The right half is a cell of width 0 with no text, so that joining the cells of a row gives
    // the character once.
    EXPECT_EQ(screen_at(screen, 0, 1).width, 0);
    EXPECT_EQ(screen_at(screen, 0, 1).text, "");

    // The dash goes to column 1, so column 0, the other half of the same character, has to turn
    // blank too.
    terminal.feed("\033[1;2H-");  // over the right half of 中
    EXPECT_EQ(trimmed_row(terminal.screen(), 0), " -文x");
    // Column 2 takes the plus sign and column 3 goes blank, while the "x" at column 4 keeps its
    // place.
    terminal.feed("\033[1;3H+");  // over the left half of 文
    EXPECT_EQ(trimmed_row(terminal.screen(), 0), " -+ x");

    // One that does not fit in the last column goes to the next row.
    screen_model at_the_edge = screen_after("\033[1;120H中");
    EXPECT_EQ(trimmed_row(at_the_edge, 0), "");
    EXPECT_EQ(trimmed_row(at_the_edge, 1), "中");

    // Split across two reads, as a pty may deliver it.
    terminal_model split(30, 120);
    // The character is the three bytes e4 b8 ad. The first two have to be kept between the calls
    // until the third completes them.
    split.feed("\xe4\xb8");
    split.feed("\xad!");
    EXPECT_EQ(trimmed_row(split.screen(), 0), "中!");
}

TEST(ScreenModel, ErasesInTheCurrentBackground)
{
    // SGR 107 is bright white, palette colour 15. The erase fills even the far corner with it,
    // while the "c" written after the reset has the default background, -1.
    screen_model screen = screen_after("\033[30m\033[107m\033[2J\033[Hab\033[0mc");
    EXPECT_EQ(screen_at(screen, 29, 119).look.background, 15);
    EXPECT_EQ(screen_at(screen, 0, 0).look.foreground, 0);
    EXPECT_EQ(screen_at(screen, 0, 2).look.background, -1);

    terminal_model terminal(30, 120);
    // ESC[3X blanks columns 2 to 4 without pulling the rest of the row to the left, so "fgh" stays
    // at column 5.
    terminal.feed("abcdefgh\033[1;3H\033[48;5;200m\033[3X");
    EXPECT_EQ(trimmed_row(terminal.screen(), 0), "ab   fgh");
    EXPECT_EQ(screen_at(terminal.screen(), 0, 3).look.background, 200);
    // Erasing to the end of the line starts at the cursor's own cell, column 6, so the "g" goes as
    // well and the "f" before it stays.
    terminal.feed("\033[1;7H\033[K");
    EXPECT_EQ(trimmed_row(terminal.screen(), 0), "ab   f");
}

TEST(ScreenModel, ScrollsInsideTheRegionAndInsertsAndDeletes)
{
    // Each row holds its own number, so after a scroll the text tells which row has moved there.
    std::string rows;
    for (int row = 1; row <= 30; row++)
        rows += "\033[" + std::to_string(row) + ";1H" + std::to_string(row);
    // The region is rows 4 to 9 counted from 0. A line feed on its bottom row moves just these up
    // by one: row 4 shows "6", row 9 is blank, and the rows holding "4" and "11" outside it do not
    // move.
    screen_model screen = screen_after(rows + "\033[5;10r\033[10;1H\n");
    EXPECT_EQ(trimmed_row(screen, 3), "4");
    EXPECT_EQ(trimmed_row(screen, 4), "6");  // row 5 left the region
    EXPECT_EQ(trimmed_row(screen, 9), "");
    EXPECT_EQ(trimmed_row(screen, 10), "11");

    terminal_model terminal(30, 120);
    // Two blank rows inserted at the second row push "29" and "30" off the bottom, so the last row
    // shows "28".
    terminal.feed(rows + "\033[2;1H\033[2L");
    EXPECT_EQ(trimmed_row(terminal.screen(), 1), "");
    EXPECT_EQ(trimmed_row(terminal.screen(), 3), "2");
    EXPECT_EQ(trimmed_row(terminal.screen(), 29), "28");
    // The three deleted rows are "1" and the two blank ones, which brings "2" to the top.
    terminal.feed("\033[1;1H\033[3M");
    EXPECT_EQ(trimmed_row(terminal.screen(), 0), "2");

    // Deleting two cells at column 1 turns "abcdef" into "adef"; the blank inserted at column 0
    // then shifts that to the right.
    screen = screen_after("abcdef\033[1;2H\033[2P\033[1;1H\033[1@");
    EXPECT_EQ(trimmed_row(screen, 0), " adef");
}

TEST(ScreenModel, CopiesColoursAttributesAndThePen)
{
    screen_model screen
        = screen_after("\033[1;7;31;42ma\033[0;4;38;5;123mb\033[38;2;1;2;3mc\033[0m\033[3;44m");
    const cell_look& first = screen_at(screen, 0, 0).look;
    EXPECT_EQ(first.foreground, 1);
    EXPECT_EQ(first.background, 2);
    EXPECT_EQ(first.attributes, look_bold | look_reverse);
    EXPECT_EQ(screen_at(screen, 0, 1).look.foreground, 123);
    EXPECT_EQ(screen_at(screen, 0, 1).look.attributes, look_underline);
    // 256 is one past the palette's 0 to 255, so a direct colour cannot be mistaken for a palette
    // entry.
    EXPECT_EQ(screen_at(screen, 0, 2).look.foreground, 256);  // a direct colour
    // The pen already holds italic and a blue background here, but a cell that nothing was written
    // to keeps the default look.
    EXPECT_EQ(screen_at(screen, 0, 3).look, cell_look());
    EXPECT_EQ(screen.pen.background, 4);
    EXPECT_EQ(screen.pen.foreground, -1);
    EXPECT_EQ(screen.pen.attributes, look_italic);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_FALSE(screen_after("\033[?25l").cursor_visible);
}

// The copy follows every change, and a screen kept from before stays as it
// was.
TEST(ScreenModel, KeptScreensStayAsTheyWereWhileTheTerminalGoesOn)
{
    terminal_model terminal(30, 120);
    terminal.feed("\033[5;1Hfirst\033[20;1Hother");
    // `kept` is a copy and `now` further down is a reference, so the two must differ after the
    // next feeds. The copy also holds the cursor, on row 19 after "other".
    screen_model kept = terminal.screen();
    terminal.feed("\033[5;1Hsecond\033[H");
    // Writing into the bottom right corner must not scroll, or the rows checked below would have
    // moved up by one.
    terminal.feed("\033[30;120Hz");
    const screen_model& now = terminal.screen();
    EXPECT_EQ(trimmed_row(kept, 4), "first");
    EXPECT_EQ(trimmed_row(now, 4), "second");
    EXPECT_EQ(trimmed_row(now, 19), "other");
    EXPECT_EQ(screen_at(now, 29, 119).text, "z");
    EXPECT_EQ(kept.row, 19);
    EXPECT_EQ(now.row, 29);
}

TEST(ScreenModel, AlternateScreenStartsBlank)
{
    screen_model screen = screen_after("shell text\033[?1049h\033[Hx");
    EXPECT_EQ(trimmed_row(screen, 0), "x");
}

TEST(ScreenDifference, CountsWhatLooksDifferentAndWhatItCosts)
{
    terminal_model terminal(30, 120);
    // The label starts at column 91 and its five wide characters take ten cells, so "5,1" is at
    // columns 101 to 103. Column 103 is what ESC[1;104H reaches below to replace the "1" with a
    // "6".
    terminal.feed("\033[1;92H光标位置：5,1\033[8;2H");
    screen_model before = terminal.screen();
    EXPECT_EQ(screen_cells_changed(before, before), 0);
    EXPECT_EQ(screen_update_bytes_needed(before, before), 0);

    terminal.feed("\033[1;104H6\033[9;2H");
    screen_model after = terminal.screen();
    EXPECT_EQ(screen_cells_changed(before, after), 1);
    // ESC[1;104H (8 bytes), the digit, ESC[9;2H (6 bytes).
    EXPECT_EQ(screen_update_bytes_needed(before, after), 8 + 1 + 6);

    // A colour that changes everywhere: erasing in it beats rewriting cells.
    terminal.feed("\033[H\033[107m\033[2J\033[1;92H光标位置：5,1\033[9;2H");
    screen_model recoloured = terminal.screen();
    // The background changes from the default to colour 15 in each cell, so all 3600 count,
    // including those whose text is the same.
    EXPECT_EQ(screen_cells_changed(after, recoloured), 30 * 120);
    EXPECT_LT(screen_update_bytes_needed(after, recoloured), 100);

    // A blank shows only its background, whatever the foreground.
    screen_model blank_red = screen_after("\033[31m \033[H");
    EXPECT_EQ(screen_cells_changed(screen_after(" \033[H"), blank_red), 0);
}

struct move_case {
    const char* name;
    // A position of -1, -1 means that the cursor's place is not known. Relative moves are then
    // ruled out and an absolute one has to be paid for.
    int row, column;
    // True when the last column has just been filled: row and column still name that cell, but the
    // next character goes to the start of the following row.
    bool pending_wrap;
    int to_row, to_column;
    long bytes;
};

TEST(ScreenDifference, FindsTheShortestCursorMove)
{
    // The bytes are those of the cheapest sequence. ESC[H is 3 because both parameters may be left
    // out for the first row and column, and ESC[10;10H is 8. With a wrap pending at (3, 119) the
    // next character reaches (4, 0) unaided, so that move costs nothing.
    const move_case cases[] = {
        {"staying", 4, 7, false, 4, 7, 0},
        {"from nowhere to home: ESC [ H", -1, -1, false, 0, 0, 3},
        {"from nowhere: ESC [ 10 ; 10 H", -1, -1, false, 9, 9, 8},
        {"to the next row's start: CR LF", 5, 3, false, 6, 0, 2},
        {"to the row's start: CR", 5, 3, false, 5, 0, 1},
        {"one back: BS", 5, 3, false, 5, 2, 1},
        {"one down: LF", 3, 10, false, 4, 10, 1},
        {"far down: ESC [ 17 B or ESC [ 21 d", 3, 10, false, 20, 10, 5},
        {"forward on the row: ESC [ 5 C", 0, 0, false, 0, 5, 4},
        {"up and across: ESC [ 2 ; 70 H", 9, 3, false, 1, 69, 7},
        {"a wrap that is pending goes on by itself", 3, 119, true, 4, 0, 0},
    };
    for (const move_case& each : cases)
        EXPECT_EQ(cursor_move_bytes(
                      each.row, each.column, each.pending_wrap, each.to_row, each.to_column),
            each.bytes)
            << each.name;
}

struct floor_case {
    const char* name;
    // The floor depends on the finished screen and not on how it was drawn: the first case jumps
    // with the five bytes of ESC[11G, but is charged the four of ESC[8C.
    std::string bytes;  // what draws the screen
    long floor;
};

TEST(ScreenDifference, PutsARepaintsFloorAtTheTextAndTheShortestMoves)
{
    const floor_case cases[] = {
        // ESC [ 2 J, ESC [ H, "ab", ESC [ 8 C, "cd"; the cursor already after them.
        {"two runs apart on a row", "ab\033[11Gcd", 4 + 3 + 2 + 4 + 2},
        // A gap of one blank is cheaper written than jumped.
        {"a short gap written over", "a\033[3Gb", 4 + 3 + 1 + 1 + 1},
        // ... ESC [ H "x", CR LF "y", and the cursor back to (0, 0): ESC [ H.
        {"two rows and the cursor sent home", "x\r\ny\033[H", 4 + 3 + 1 + 2 + 1 + 3},
        // The background everywhere: ESC [ 107 m and the erase, ESC [ H, ESC [ 30 m, "ab".
        {"a coloured screen", "\033[107m\033[2J\033[H\033[30mab", 6 + 4 + 3 + 5 + 2},
        // A wide character is its three UTF-8 bytes.
        {"a wide character", "光", 4 + 3 + 3},
    };
    for (const floor_case& each : cases)
        EXPECT_EQ(screen_paint_floor(screen_after(each.bytes)), each.floor) << each.name;
}

TEST(ScreenDifference, ChangesThePenWithTheShortestSgr)
{
    // The expected sizes count a single SGR sequence holding just what differs. Going from bold
    // red to red needs ESC[22m, since a full reset would lose the red as well; going to plain, the
    // three-byte reset is the cheapest.
    cell_look plain, red, red_on_white, bold_red;
    red.foreground = 1;
    red_on_white = red;
    red_on_white.background = 15;
    bold_red = red;
    bold_red.attributes = look_bold;
    EXPECT_EQ(pen_change_bytes(plain, plain), 0);
    EXPECT_EQ(pen_change_bytes(plain, red), 5);              // ESC [ 31 m
    EXPECT_EQ(pen_change_bytes(red, red_on_white), 6);       // ESC [ 107 m
    EXPECT_EQ(pen_change_bytes(bold_red, red), 5);           // ESC [ 22 m
    EXPECT_EQ(pen_change_bytes(red_on_white, plain), 3);     // ESC [ m
    EXPECT_EQ(pen_change_bytes(red_on_white, bold_red), 7);  // ESC [ 1 ; 49 m
}

TEST(PtyDriver, GivesTheChildTheTerminalItPromises)
{
    pty_child child;
    std::string error;
    // The directory is printed last, so once it has arrived the size and the variables are in the
    // output too. The final `read` keeps the shell alive until a line is sent.
    ASSERT_TRUE(pty_start(child,
        {"/bin/sh", "-c", "stty size; echo \"[$TERM $LANG]\"; pwd; read line"}, 30, 120, error))
        << error;
    // Copied because pty_finish clears child.directory, and the check that the directory is gone
    // comes after it.
    std::string directory = child.directory;
    EXPECT_TRUE(pty_wait_for_text(child, directory, 0, 5000));
    EXPECT_NE(child.output.find("30 120"), std::string::npos);
    EXPECT_NE(child.output.find("[xterm-256color C.UTF-8]"), std::string::npos);

    // The terminal's default input mode turns the carriage return into a newline, which ends the
    // shell's `read`.
    pty_send(child, "\r");
    EXPECT_TRUE(pty_finish(child, 5000));
    EXPECT_TRUE(WIFEXITED(child.exit_status));
    EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST(PtyDriver, ReportsAProgramThatCannotRun)
{
    pty_child child;
    std::string error;
    // The failure has to come back from pty_start itself, naming the program, and not show up
    // later as a child that exits early.
    EXPECT_FALSE(pty_start(child, {"/nonexistent/tasknote"}, 30, 120, error));
    EXPECT_NE(error.find("/nonexistent/tasknote"), std::string::npos);
}

// However small a share of a CPU the spinner gets, it comes to 0.2 s of
// CPU in the end; the sleeper, in all that time, to none.
TEST(PtyDriver, SeesCpuTimeOnlyWhenTheChildWorks)
{
    pty_child sleeper, spinner;
    std::string error;
    ASSERT_TRUE(pty_start(sleeper, {"/bin/sleep", "120"}, 30, 120, error)) << error;
    ASSERT_TRUE(pty_start(spinner, {"/bin/sh", "-c", "while :; do :; done"}, 30, 120, error))
        << error;
    process_sample sleeper_before, spinner_before, sleeper_after, spinner_after;
    ASSERT_TRUE(pty_sample(sleeper, sleeper_before));
    ASSERT_TRUE(pty_sample(spinner, spinner_before));
    double deadline = now_seconds() + 60;
    bool worked = false;
    while (!worked && now_seconds() < deadline) {
        pty_drain_for(sleeper, 0.05);
        ASSERT_TRUE(pty_sample(spinner, spinner_after));
        worked = spinner_after.cpu_seconds - spinner_before.cpu_seconds > 0.2
            && spinner_after.run_seconds - spinner_before.run_seconds > 0.2;
    }
    ASSERT_TRUE(pty_sample(sleeper, sleeper_after));
    EXPECT_TRUE(worked) << "the spinner got "
                        << spinner_after.cpu_seconds - spinner_before.cpu_seconds
                        << " s of CPU in a minute";
    EXPECT_EQ(sleeper_after.cpu_seconds - sleeper_before.cpu_seconds, 0);
    EXPECT_GT(sleeper_after.peak_rss_kb, 0);
    EXPECT_FALSE(pty_finish(spinner, 0));  // killed
    EXPECT_FALSE(pty_finish(sleeper, 0));
}

}  // namespace
