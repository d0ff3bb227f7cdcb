// The editor, list, theme and help screens on the screen grid: keys are fed
// as a terminal sends them, and the grid, the tables and the files are read
// back. Literals here are GBK, as the program's own text is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "console.h"
#include "scratch_directory.h"
#include "screen_grid.h"
#include "screens.h"
#include "state.h"
#include "storage.h"
#include "typed_input.h"

namespace {

// One place more than the columns for the zero that ends the text. The blanks at the end of the
// row are kept, so expected rows go through full_row.
std::string row_text(int row)
{
    char out[screen_columns + 1];
    grid_row_text(console_grid(), row, out);
    return out;
}

// Text padded with blanks to the full 120 columns of a row.
std::string full_row(const std::string& text)
{
    // A Chinese character takes two bytes in GBK and two columns on the screen, so size() counts
    // columns. The text must not be longer than 120: the unsigned difference would wrap round to a
    // huge length.
    return text + std::string(screen_columns - text.size(), ' ');
}

std::string screen_text()
{
    std::string all;
    for (int row = 0; row < screen_rows; row++)
        all += row_text(row) + "\n";
    return all;
}

// Built with the same width and line ends as screen_text, so the two can be compared as whole
// strings.
std::string blank_screen()
{
    std::string all;
    for (int row = 0; row < screen_rows; row++)
        all += full_row("") + "\n";
    return all;
}

// The bytes wait in the input until a screen asks for them, so a test feeds its keys before the
// call that reads them.
void feed(const std::string& bytes)
{
    feed_typed_bytes(bytes);
}

bool file_exists(const char* file_name)
{
    return access(file_name, F_OK) == 0;
}

// A list file of `count` documents named d1, d2, ...
void write_list_of(int count)
{
    // The count comes first, then a name on each line: write_list_of(2) writes
    // "2\r\nd1\r\nd2\r\n".
    std::string list = std::to_string(count) + "\r\n";
    for (int i = 1; i <= count; i++)
        list += "d" + std::to_string(i) + "\r\n";
    write_file("list.txt", list);
}

// A terminal sends Ctrl with a letter as the letter's place in the alphabet: D is 4 and N is 14,
// the same codes the tests hand straight to click().
constexpr char ctrl_d[] = "\x04";
constexpr char ctrl_n[] = "\x0e";
// Ctrl + Enter is the line feed and Enter the carriage return, so the two must not be swapped in
// the fed text.
constexpr char ctrl_enter[] = "\n";
constexpr char enter[] = "\r";
constexpr char f1[] = "\x1bOP";

// As wide as a table row: four separators and cells of 16, 50 and 21 columns make 91.
const std::string border(91, '-');
const std::string header_row
    = "|名称            |说明                                              |备注                 |";
const std::string empty_row
    = "|                |                                                  |                     |";

// Each test runs in a fresh working directory with zeroed state.
class Screens : public ScratchProgram {
protected:
    // Opens a document file as main does: frame, then the load.
    void open_document(const char* file_name)
    {
        std::strcpy(txtname, file_name);
        clear_screen();
        draw_frame();
        init_txt(1);
    }
};

// --- the editor frame ------------------------------------------------------

TEST_F(Screens, FrameHasItsLinesAndKeyLabelsInPlace)
{
    // The labels start in column 91, right behind the frame. Comparing full rows also shows that
    // nothing stands to the right of them.
    draw_frame();
    EXPECT_EQ(row_text(0), full_row(border));
    EXPECT_EQ(row_text(1), full_row(header_row));
    EXPECT_EQ(row_text(2), full_row(border + "[H] -> get help           "));
    EXPECT_EQ(row_text(3), full_row(empty_row));
    EXPECT_EQ(row_text(4), full_row(empty_row + "[Ctrl + T] -> choose theme"));
    EXPECT_EQ(row_text(6), full_row(empty_row + "[Ctrl + N] -> change it   "));
    EXPECT_EQ(row_text(8), full_row(empty_row + "[Ctrl + D] -> delete it   "));
    EXPECT_EQ(row_text(10), full_row(empty_row + "[Ctrl + S] -> save it     "));
    EXPECT_EQ(row_text(12), full_row(empty_row + "[Ctrl + l] -> list        "));
    for (int row = 13; row <= 22; row++)
        EXPECT_EQ(row_text(row), full_row(empty_row)) << "row " << row;
    EXPECT_EQ(row_text(23), full_row(border));
    EXPECT_EQ(row_text(24), full_row(""));
}

TEST_F(Screens, FrameSeparatorsStandInColumns01768And90)
{
    draw_frame();
    // The heading and the first and last table rows. The separators follow from the cell widths: 0
    // + 17 = 17, 17 + 51 = 68 and 68 + 22 = 90.
    for (int row : {1, 3, 22}) {
        std::string text = row_text(row);
        for (int column : {0, 17, 68, 90})
            EXPECT_EQ(text[column], '|') << "row " << row << " column " << column;
    }
}

TEST_F(Screens, FrameIsDrawnOverTheScreenWithoutClearingIt)
{
    // Row 25 lies below the frame, whose bottom line is row 23, so only clearing the screen could
    // remove this text.
    gotoxy(25, 0);
    write_text("left from before");
    draw_frame();
    EXPECT_EQ(row_text(25), full_row("left from before"));
}

// --- cursor keys -------------------------------------------------------------

struct movement_case {
    int key;
    int row, column;                    // before
    int expected_row, expected_column;  // after
};

TEST_F(Screens, MovementKeysChangeTheCursorWithLimitsOnlyAtZero)
{
    const movement_case cases[] = {
        {',', 5, 5, 5, 4},
        {',', 5, 0, 5, 0},  // left border of the screen
        {'/', 5, 5, 5, 6},
        {'/', 5, 200, 5, 201},  // no right limit
        {';', 5, 5, 4, 5},
        {';', 0, 5, 0, 5},  // top of the screen
        {'.', 5, 5, 6, 5},
        {'.', 40, 5, 41, 5},  // no lower limit
        {':', 5, 5, 5, 5},    // the shifted characters do nothing
        {'<', 5, 5, 5, 5},
        {'>', 5, 5, 5, 5},
        {'?', 5, 5, 5, 5},
    };
    for (const movement_case& c : cases) {
        // mx holds the row and my the column. click() works from these two globals, so each case
        // sets both before its key.
        mx = c.row;
        my = c.column;
        click(c.key);
        EXPECT_EQ(mx, c.expected_row)
            << "key " << char(c.key) << " from " << c.row << "," << c.column;
        EXPECT_EQ(my, c.expected_column)
            << "key " << char(c.key) << " from " << c.row << "," << c.column;
    }
}

TEST_F(Screens, VisibleCursorFollowsInsideTheScreenAndRestsOutsideIt)
{
    mx = 28;
    my = 3;
    click('.');
    EXPECT_EQ(console_grid().row, 29);
    EXPECT_EQ(console_grid().column, 3);
    click('.');  // to row 30, off the screen
    // Here the position and the visible cursor part: mx counts on to 30, while the grid ends at
    // row 29 and its cursor stays there. One step up is then enough to bring them together again.
    EXPECT_EQ(mx, 30);
    EXPECT_EQ(console_grid().row, 29);
    click(';');  // back inside
    EXPECT_EQ(mx, 29);
    EXPECT_EQ(console_grid().row, 29);
    EXPECT_EQ(console_grid().column, 3);
}

TEST_F(Screens, ThreePressesOfFullStopReachTableRow1)
{
    // The reset left mx and my at 0. Three steps down lead to screen row 3, and the table slot is
    // the screen row less 2, so slot 1 is changed; column 0 belongs to the name.
    for (int i = 0; i < 3; i++)
        click('.');
    feed("first" + std::string(enter));
    click(14);
    EXPECT_STREQ(name[1], "first");
}

// --- change cell -------------------------------------------------------------

struct cell_case {
    int column;
    // Points at a whole table, so that a case can be compared with thing or ps itself. The names
    // have shorter cells and so another array type, which is why they need a flag of their own.
    char (*cells)[text_size];  // thing or ps; null for name or no cell
    bool name_cell;
};

TEST_F(Screens, ChangeCellWritesTheCellOfTheColumnUnderTheCursor)
{
    const cell_case cases[] = {
        {0, nullptr, true},  // the left border belongs to the name
        {1, nullptr, true}, {16, nullptr, true}, {17, nullptr, false},  // separator: no cell
        {18, thing, false}, {67, thing, false}, {68, nullptr, false},   // separator: no cell
        {69, ps, false}, {90, ps, false}, {150, ps, false},  // beyond the frame: still the remark
    };
    for (const cell_case& c : cases) {
        // The fixture resets once for each test, not for each case. Without this, a word written
        // by one column would still be in its cell when the next column is checked.
        reset_program_state();
        console_reset();
        mx = 4;  // table row 2
        my = c.column;
        feed("word" + std::string(enter));
        click(14);
        EXPECT_STREQ(name[2], c.name_cell ? "word" : "") << "column " << c.column;
        EXPECT_STREQ(thing[2], c.cells == thing ? "word" : "") << "column " << c.column;
        EXPECT_STREQ(ps[2], c.cells == ps ? "word" : "") << "column " << c.column;
        // The screen is the redrawn editor either way.
        EXPECT_EQ(row_text(1), full_row(header_row)) << "column " << c.column;
    }
}

TEST_F(Screens, SeparatorColumnReadsNothingAndLeavesTheInputPending)
{
    mx = 3;
    my = 17;
    feed("later" + std::string(enter));
    click(14);
    // At column 0 the same key does ask for a word. It gets "later" only if the press on the
    // separator left the whole line unread.
    my = 0;
    click(14);  // the pending line answers this prompt
    EXPECT_STREQ(name[1], "later");
}

TEST_F(Screens, ChangeCellRedrawsTheRowsSoNoRemnantStays)
{
    // The new name is shorter on purpose: "ab" printed over these 13 letters without a redraw
    // would leave "erylongname" behind it.
    std::strcpy(name[1], "averylongname");
    mx = 3;
    my = 1;
    feed("ab" + std::string(enter));
    click(14);
    EXPECT_EQ(row_text(3),
        full_row("|ab              |" + std::string(50, ' ') + "|" + std::string(21, ' ') + "|"));
    EXPECT_EQ(console_grid().row, 3);
    EXPECT_EQ(console_grid().column, 1);
}

TEST_F(Screens, WordsAfterTheFirstAnswerTheNextPrompt)
{
    mx = 3;
    my = 1;
    feed("one two" + std::string(enter));
    click(14);
    my = 20;
    // Nothing new is fed. A prompt takes one word up to the blank, so this one gets the "two" that
    // the first left in the input.
    click(14);
    EXPECT_STREQ(name[1], "one");
    EXPECT_STREQ(thing[1], "two");
}

TEST_F(Screens, OverLongWordsKeepWhatFitsInTheCell)
{
    mx = 3;
    my = 1;
    // A name cell keeps 99 bytes and the ending zero. The other 51 letters must be dropped, not
    // left waiting, or they would answer the prompt for the description below.
    feed(std::string(150, 'a') + enter);
    click(14);
    EXPECT_EQ(std::string(name[1]), std::string(99, 'a'));

    my = 20;
    feed(std::string(600, 'b') + enter);
    click(14);
    EXPECT_EQ(std::string(thing[1]), std::string(499, 'b'));

    // 50 Chinese characters are 100 GBK bytes: 49 of them fit, none is split.
    std::string chinese;
    for (int i = 0; i < 50; i++)
        chinese += "\xe4\xb8\xad";  // UTF-8 of the character zhong, typed
    my = 1;
    feed(chinese + enter);
    click(14);
    // The 50th character would need bytes 99 and 100, with no place left for the ending zero. The
    // cell therefore ends after 98 bytes, not after 99 with half a character.
    std::string expected;
    for (int i = 0; i < 49; i++)
        expected += "中";
    EXPECT_EQ(std::string(name[1]), expected);
}

TEST_F(Screens, ChangeAndDeleteOutsideRowSlotsDoNothing)
{
    // The tables stay empty while the file holds a row, so a save made by a refused Ctrl + D would
    // show as a changed file.
    std::strcpy(txtname, "doc");
    write_file("doc", "1\r\n0\r\nkeep\r\nit\r\nsafe\r\n");
    gotoxy(12, 5);
    write_text("screen as it was");
    feed("pending" + std::string(enter));
    for (int row : {0, 1, 2, 102, 500}) {  // slots -2, -1, 0, 100, 498
        mx = row;
        my = 1;
        std::string before = screen_text();
        click(14);
        click(4);
        EXPECT_EQ(screen_text(), before) << "row " << row;
    }
    EXPECT_EQ(read_file("doc"), "1\r\n0\r\nkeep\r\nit\r\nsafe\r\n");
    // The line fed before the loop still answers this prompt, which shows that none of the five
    // refused changes read it.
    mx = 101;  // slot 99, the last one, is a row
    click(14);
    EXPECT_STREQ(name[99], "pending");
}

// --- delete row and save ----------------------------------------------------

TEST_F(Screens, DeletingRow2Of3SavesTwoRowsAndMovesRow3Up)
{
    // A document holds its row count and its theme, then the name, description and remark of each
    // row on lines of their own: here 3 rows and theme 2.
    write_file("doc", "3\r\n2\r\nr1\r\nd1\r\np1\r\nr2\r\nd2\r\np2\r\nr3\r\nd3\r\np3\r\n");
    open_document("doc");
    mx = 4;
    my = 5;
    click(4);
    EXPECT_EQ(read_file("doc"), "2\r\n2\r\nr1\r\nd1\r\np1\r\nr3\r\nd3\r\np3\r\n");
    EXPECT_STREQ(name[2], "r3");
    // The row that moved into slot 2 must not take over the mark of the row deleted from it.
    EXPECT_EQ(del[2], 0);
    // 21 columns are the border, the 16 of the name, the separator and the first three of the
    // description.
    EXPECT_EQ(row_text(4).substr(0, 21), "|r3              |d3 ");
    EXPECT_EQ(row_text(5), full_row(empty_row));
    EXPECT_EQ(mx, 4);  // the cursor stays
    EXPECT_EQ(my, 5);
}

TEST_F(Screens, DeleteRowSavesUnsavedChangesToo)
{
    write_file("doc", "2\r\n0\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    open_document("doc");
    mx = 3;
    my = 20;
    feed("changed" + std::string(enter));
    click(14);
    mx = 4;
    // Deleting writes the whole document, so the change to row 1, until now only in the tables,
    // reaches the file along with it.
    click(4);
    EXPECT_EQ(read_file("doc"), "1\r\n0\r\na\r\nchanged\r\nc\r\n");
}

TEST_F(Screens, CtrlSSavesTheDocumentWithoutRedrawing)
{
    std::strcpy(txtname, "doc");
    write_file("doc", "0");
    // The test fills the cells but sets no count, so the 1 at the head of the saved file comes
    // from the row found filled.
    std::strcpy(name[1], "buy");
    std::strcpy(thing[1], "milk");
    std::strcpy(ps[1], "none");
    themer = 2;
    gotoxy(5, 5);
    write_text("still here");
    // 19 is Ctrl + S, S being the 19th letter.
    click(19);
    EXPECT_EQ(read_file("doc"), "1\r\n2\r\nbuy\r\nmilk\r\nnone\r\n");
    EXPECT_EQ(row_text(5), full_row("     still here"));
}

// --- theme chooser and help -------------------------------------------------

TEST_F(Screens, ThemeChooserTakes1To3AndIgnoresOtherKeys)
{
    struct {
        const char* key;
        int expected_themer;
        const char* expected_colours;
    } const cases[] = {{"1", 1, "f0"}, {"2", 2, "07"}, {"3", 3, "fc"}, {"4", 2, "07"},
        {"0", 2, "07"}, {"x", 2, "07"}};
    for (const auto& c : cases) {
        console_reset();
        // Starts each case from theme 2 and its colours, so an ignored key shows as 2 and "07"
        // left unchanged. Ignored or not, one key ends the chooser, and it must be gone from the
        // input afterwards.
        theme_2(2);
        feed(c.key);
        theme_1();
        EXPECT_EQ(themer, c.expected_themer) << "key " << c.key;
        EXPECT_STREQ(console_colour_code(), c.expected_colours) << "key " << c.key;
        EXPECT_FALSE(key_waiting()) << "key " << c.key;
    }
}

TEST_F(Screens, ThemeChooserReturnsToTheRedrawnEditorWithoutSaving)
{
    write_file("doc", "1\r\n0\r\nrow\r\ndesc\r\nnote\r\n");
    open_document("doc");
    // Put into the table only. The redrawn editor has to show it, so the rows must come from the
    // tables and not from the file, and the file must stay without it.
    std::strcpy(name[2], "unsaved");
    mx = 7;
    my = 9;
    feed("3");
    theme_1();
    EXPECT_EQ(themer, 3);
    EXPECT_EQ(row_text(0), full_row(border));  // status line gone until the next key
    EXPECT_EQ(row_text(3).substr(0, 4), "|row");
    EXPECT_EQ(row_text(4).substr(0, 8), "|unsaved");
    EXPECT_EQ(console_grid().row, 7);
    EXPECT_EQ(console_grid().column, 9);
    EXPECT_EQ(read_file("doc"), "1\r\n0\r\nrow\r\ndesc\r\nnote\r\n");
}

TEST_F(Screens, ExtendedKeyInThemeChooserLeavesItsSecondCodeForTheEditor)
{
    // F1 is read as two codes. The chooser takes the first as its one key, which chooses nothing,
    // and the second, 59, stays behind; 59 is also the character ';', the key for up.
    themer = 1;
    feed(f1);
    theme_1();
    EXPECT_EQ(themer, 1);
    ASSERT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 59);  // F1: the editor moves the cursor up
}

TEST_F(Screens, HelpPageReturnsToTheSameRowsAndCursor)
{
    write_file("doc", "2\r\n0\r\nr1\r\nd1\r\np1\r\nr2\r\nd2\r\np2\r\n");
    open_document("doc");
    mx = 4;
    my = 30;
    // Taken with the rows loaded, so the comparison fails if help() brings back only the empty
    // frame.
    std::string before = screen_text();
    feed("x");
    help();
    EXPECT_EQ(screen_text(), before);
    EXPECT_EQ(mx, 4);
    EXPECT_EQ(my, 30);
    EXPECT_EQ(console_grid().row, 4);
    EXPECT_EQ(console_grid().column, 30);
    EXPECT_FALSE(key_waiting());  // one key ended the page
}

// --- document list screen ---------------------------------------------------

TEST_F(Screens, ListShowsNumberedEntriesAndLabelsAndOpensByDigit)
{
    write_file("list.txt", "3\r\nwork\r\nhome\r\nshop\r\n");
    // init_list goes on reading keys until a document is opened or removed or Esc ends the
    // program. The input of each list test therefore has to end with a key that does one of these.
    feed("2");
    init_list(1);
    EXPECT_STREQ(txtname, "home");
    // The labels start in column 70: the number, the bar and "work" take 11 columns, and 59 blanks
    // fill the rest. Longer and shorter names change the number of blanks in the tests below.
    EXPECT_EQ(row_text(0), full_row("1    | work" + std::string(59, ' ') + "[Ctrl + N] -> New"));
    EXPECT_EQ(row_text(1), full_row("2    | home"));
    EXPECT_EQ(row_text(2), full_row("3    | shop" + std::string(59, ' ') + "[Ctrl + D] -> delete"));
    EXPECT_EQ(row_text(3), full_row(""));
    EXPECT_EQ(row_text(4), full_row(std::string(70, ' ') + "[Ctrl + Enter] -> about"));
    EXPECT_EQ(row_text(6), full_row(std::string(70, ' ') + "[Esc] -> Bye"));
    EXPECT_EQ(console_grid().row, 0);
    EXPECT_EQ(console_grid().column, 0);
}

TEST_F(Screens, DigitsWithoutADocumentAreIgnored)
{
    write_file("list.txt", "2\r\nwork\r\nhome\r\n");
    feed("0");
    feed("3");
    feed("9");
    feed("x");
    feed("1");
    init_list(1);
    EXPECT_STREQ(txtname, "work");
    // The four keys without a document were read and dropped, not left for the editor.
    EXPECT_FALSE(key_waiting());
}

TEST_F(Screens, NewDocumentGetsItsEmptyFileAndJoinsTheListFile)
{
    // No list file: an empty list, only the labels.
    feed(std::string(ctrl_n) + "work" + enter + "1");
    // The keys are Ctrl + N, the name with its Enter, and then 1, which opens the entry just
    // added.
    init_list(1);
    // A row count of 0 with nothing behind it is a complete, empty document.
    EXPECT_EQ(read_file("work"), "0");
    EXPECT_EQ(read_file("list.txt"), "1\r\nwork\r\n");
    EXPECT_EQ(lists, 1);
    EXPECT_STREQ(txtname, "work");
    // The new entry stays as it was typed, after its number.
    EXPECT_EQ(row_text(0), full_row("1    | work" + std::string(59, ' ') + "[Ctrl + N] -> New"));
    EXPECT_EQ(row_text(1), full_row(""));
    EXPECT_EQ(row_text(2), full_row(std::string(70, ' ') + "[Ctrl + D] -> delete"));
}

TEST_F(Screens, NewDocumentNamedLikeAnExistingDocumentKeepsItsRows)
{
    write_file("old", "1\r\n3\r\nkept\r\nrow\r\nhere\r\n");
    // A name that already has a document is only added to the list. Writing the "0" of a new
    // document over it would lose the row and the theme.
    feed(std::string(ctrl_n) + "old" + enter + "1");
    init_list(1);
    EXPECT_EQ(read_file("old"), "1\r\n3\r\nkept\r\nrow\r\nhere\r\n");
    EXPECT_EQ(read_file("list.txt"), "1\r\nold\r\n");
}

TEST_F(Screens, RefusedNewNamesAddNothingAndSayWhyOnOneLine)
{
    struct {
        const char* typed;
        const char* notice;
    } const cases[] = {
        {"list.txt", "未添加：list.txt 是文档列表文件"},
        {"a/b", "未添加：这个名字不能用作文件名"},
        {"..", "未添加：这个名字不能用作文件名"},
        {"notes", "未添加：同名文件不是文档，或无法创建"},
    };
    // State and files are set up again for each case, so an entry or a file changed by one name
    // cannot hide what the next one does.
    for (const auto& c : cases) {
        reset_program_state();
        console_reset();
        write_file("list.txt", "1\r\nfirst\r\n");
        // This file exists but does not hold a document, so the name is refused and the text must
        // survive.
        write_file("notes", "just some text");
        feed(std::string(ctrl_n) + c.typed + enter + "1");
        init_list(1);
        // Row 1 is the first free row below the single entry, where the new name is typed; the
        // notice takes its place.
        EXPECT_EQ(row_text(1), full_row(c.notice)) << c.typed;
        EXPECT_EQ(
            row_text(0), full_row("1    | first" + std::string(58, ' ') + "[Ctrl + N] -> New"))
            << c.typed;
        EXPECT_EQ(lists, 1) << c.typed;
        EXPECT_EQ(read_file("list.txt"), "1\r\nfirst\r\n") << c.typed;
        EXPECT_EQ(read_file("notes"), "just some text") << c.typed;
    }
    // The refused "a/b" must not have made a directory on its way.
    EXPECT_FALSE(file_exists("a"));
}

TEST_F(Screens, NextNewNameAfterARefusalReplacesTheNotice)
{
    feed(std::string(ctrl_n) + "list.txt" + enter);
    feed(std::string(ctrl_n) + "ok" + enter + "1");
    init_list(1);
    // The name is typed on the row of the notice. The full row is compared, so a rest of the
    // longer notice behind "ok" would fail here.
    EXPECT_EQ(row_text(0), full_row("1    | ok" + std::string(61, ' ') + "[Ctrl + N] -> New"));
    EXPECT_EQ(read_file("list.txt"), "1\r\nok\r\n");
}

TEST_F(Screens, FullListRefusesAHundredthDocument)
{
    write_list_of(99);
    feed(std::string(ctrl_n) + "extra" + enter + "1");
    init_list(1);
    EXPECT_EQ(lists, 99);
    EXPECT_FALSE(file_exists("extra"));
    // A list too long for the screen ends on row 27, so the notice goes on row 28, as a new name
    // does.
    EXPECT_EQ(row_text(28), full_row("未添加：列表里已有 99 个文档"));
    EXPECT_EQ(read_file("list.txt").substr(0, 4), "99\r\n");
}

TEST_F(Screens, RemovingEntry2Of3RewritesTheListAndAsksToShowItAgain)
{
    write_file("list.txt", "3\r\nwork\r\nhome\r\nshop\r\n");
    write_file("home", "0");
    feed(std::string(ctrl_d) + "2" + enter);
    init_list(1);
    EXPECT_EQ(dl, 1);
    EXPECT_EQ(read_file("list.txt"), "2\r\nwork\r\nshop\r\n");
    EXPECT_EQ(list_name[1][0], '\0');   // emptied until read again
    EXPECT_EQ(read_file("home"), "0");  // the document's file stays
    // After a removal init_list returns at once with the screen cleared, without waiting for a
    // document to be chosen.
    EXPECT_EQ(screen_text(), blank_screen());

    dl = 0;
    // The second call reads the shortened list file, in which "shop" has moved from entry 3 to
    // entry 2.
    feed("2");
    init_list(1);
    EXPECT_STREQ(txtname, "shop");
    EXPECT_EQ(row_text(1), full_row("2    | shop"));
}

TEST_F(Screens, RemovalNumbersOutsideTheListRemoveNothingAndLeaveTheEcho)
{
    // These lie just below and just above the entries 1 to 3, below zero, and beyond a 32-bit int,
    // whose largest value is 2147483647.
    for (const char* typed : {"0", "4", "-1", "99999999999"}) {
        reset_program_state();
        console_reset();
        write_file("list.txt", "3\r\nwork\r\nhome\r\nshop\r\n");
        feed(std::string(ctrl_d) + typed + enter + "3");
        init_list(1);
        EXPECT_EQ(dl, 0) << typed;
        EXPECT_STREQ(txtname, "shop") << typed;
        EXPECT_EQ(read_file("list.txt"), "3\r\nwork\r\nhome\r\nshop\r\n") << typed;
        // The prompt for the number clears the list and its labels, and a refused number does not
        // bring them back. The digit keys still open documents, as the 3 fed last shows.
        EXPECT_EQ(row_text(0), full_row(typed)) << typed;
        EXPECT_EQ(row_text(1), full_row("")) << typed;
    }
}

TEST_F(Screens, RemovalThatIsNotANumberRemovesNothingAndLaterPromptsRead)
{
    write_file("list.txt", "2\r\nwork\r\nhome\r\n");
    // The rest of the line has to go with the word that is no number. Left in the input, "rest"
    // would answer the next prompt and become the name of the new document.
    feed(std::string(ctrl_d) + "abc rest of line" + enter);
    feed(std::string(ctrl_n) + "next" + enter);
    feed(std::string(ctrl_d) + "1" + enter);
    init_list(1);
    EXPECT_FALSE(input_failed());
    EXPECT_EQ(dl, 1);
    EXPECT_EQ(read_file("next"), "0");
    // The list was work, home; "next" was added as entry 3, and then entry 1 was removed.
    EXPECT_EQ(read_file("list.txt"), "2\r\nhome\r\nnext\r\n");
}

TEST_F(Screens, LongListKeepsEntries1To9AndTheLabelsReadable)
{
    write_list_of(40);
    feed("9");
    init_list(1);
    EXPECT_STREQ(txtname, "d9");
    EXPECT_EQ(row_text(0), full_row("1    | d1" + std::string(61, ' ') + "[Ctrl + N] -> New"));
    EXPECT_EQ(row_text(6), full_row("7    | d7" + std::string(61, ' ') + "[Esc] -> Bye"));
    EXPECT_EQ(row_text(8), full_row("9    | d9"));
    EXPECT_EQ(row_text(26), full_row("27    | d27"));
    // Entries 1 to 27 take rows 0 to 26, and 40 - 27 = 13 are left to be counted here.
    EXPECT_EQ(row_text(27), full_row("… 还有 13 个文档"));
    EXPECT_EQ(row_text(28), full_row(""));
    EXPECT_EQ(row_text(29), full_row(""));
}

TEST_F(Screens, NewNameInALongListIsTypedOnARowThatDoesNotScroll)
{
    write_list_of(28);
    // 28 documents fit one a row; the 29th is typed on row 28.
    feed(std::string(ctrl_n) + "d29" + enter);
    // From 29 on the list is shortened and the next name goes on row 28.
    feed(std::string(ctrl_n) + "d30" + enter);
    feed("1");
    init_list(1);
    EXPECT_EQ(lists, 30);
    EXPECT_EQ(read_file("d30"), "0");
    // Enter typed on row 28 moves to row 29 and scrolls nothing. Typed on row 29 it would scroll
    // the grid, and entry 1 would be gone from row 0.
    EXPECT_EQ(row_text(0), full_row("1    | d1" + std::string(61, ' ') + "[Ctrl + N] -> New"));
    // 28 documents and two new ones make 30, of which 27 are shown.
    EXPECT_EQ(row_text(27), full_row("… 还有 3 个文档"));
    EXPECT_EQ(row_text(28), full_row(""));
}

TEST_F(Screens, AboutBoxLeavesTheListAsItWasAndItsKeysWorking)
{
    write_file("list.txt", "1\r\nwork\r\n");
    // Ctrl + Enter opens the box, Enter closes it, and the 1 is then read by the list again.
    feed(std::string(ctrl_enter) + enter + "1");
    init_list(1);
    EXPECT_STREQ(txtname, "work");
    EXPECT_EQ(row_text(0), full_row("1    | work" + std::string(59, ' ') + "[Ctrl + N] -> New"));
}

TEST_F(Screens, EscOnTheListWritesTheListFileAndEndsWithStatus0)
{
    // A count above the names present: the names that are there are written.
    write_file("list.txt", "3\r\nwork\r\nhome\r\n");
    // The block runs in a child process, so the exit and the key fed there do not touch this one.
    // The files are on disk and shared, so what Esc wrote can be read back here afterwards.
    EXPECT_EXIT(
        {
            feed("\x1b");
            init_list(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file("list.txt"), "2\r\nwork\r\nhome\r\n");

    // More names than the count: the list is held, Esc leaves it as it is.
    write_file("list.txt", "1\r\nwork\r\nhome\r\n");
    // Rewriting the file from its count of 1 would drop "home", which is why these bytes must come
    // through unchanged.
    EXPECT_EXIT(
        {
            feed("\x1b");
            init_list(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file("list.txt"), "1\r\nwork\r\nhome\r\n");
}

}  // namespace
