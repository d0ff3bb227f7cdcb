#include "shared_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenario_steps.h"

namespace scenario {

const std::string three_rows = "3\r\n0\r\n"
                               "\xC2\xF2\r\nmilk\r\nshop\r\n"  // mai, "buy"
                               "call\r\nmum\r\nevening\r\n"
                               "read\r\nbook\r\n\xC3\xF7\xCC\xEC\r\n";  // ming tian, "tomorrow"

namespace {

// The colours of the Windows colour commands, as tmux reports them from its
// 256-colour palette (wine's console maps them to the same 16 colours).
const cell_colours github{0, 15};       // "color f0": black on bright white
const cell_colours butterfly{9, 15};    // "color fc": light red on bright white
const cell_colours terminal_default{};  // no theme yet

const std::string theme_prompt = "theme-更改主题：";

// Ctrl+T, then a digit at the theme chooser, back in the editor.
bool choose_theme(tmux_session& tmux, const std::string& key)
{
    tmux.press("C-t");
    if (!tmux.wait_for_row(1, first_theme))
        return false;
    tmux.press(key);
    return tmux.wait_for_row(1, header_row);
}

bool colours_become(tmux_session& tmux, const cell_colours& colours, const std::string& what)
{
    return tmux.wait_until([&] { return tmux.colours(1, 1) == colours; }, what);
}

// Rows first_row up to end_row come to show `expected`. A console may reach
// the terminal in pieces (wine's does), so a screen is compared once whole.
void rows_become(
    tmux_session& tmux, int first_row, int end_row, const std::vector<std::string>& expected)
{
    tmux.wait_until([&] { return tmux.rows(first_row, end_row) == expected; },
        "rows " + std::to_string(first_row) + " to " + std::to_string(end_row - 1));
    EXPECT_EQ(tmux.rows(first_row, end_row), expected);
}

std::string trimmed(const std::string& text)
{
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

}  // namespace

bool open_only_document(
    tmux_session& tmux, const program_run& run, const std::string& name, const std::string& bytes)
{
    tmux.write_file("list.txt", "1\r\n" + name + "\r\n");
    tmux.write_file(name, bytes);
    return run.start_at_list(tmux) && open_entry(tmux, "1");
}

// --- the road of one change --------------------------------------------------

void road_of_one_change(const program_run& run)
{
    tmux_session tmux;
    ASSERT_TRUE(run.start_at_list(tmux));
    // No list file yet: only the labels.
    rows_become(tmux, 0, 8,
        std::vector<std::string>{std::string(70, ' ') + new_label, "",
            std::string(70, ' ') + delete_label, "", std::string(70, ' ') + about_label, "",
            std::string(70, ' ') + bye_label, ""});

    new_document(tmux, "work");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | work", new_label)));
    EXPECT_TRUE(file_holds(tmux, "work", "0"));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "1\r\nwork\r\n"));

    ASSERT_TRUE(open_entry(tmux, "1"));
    rows_become(tmux, 0, 4,
        std::vector<std::string>{border, header_row, border + "[H] -> get help", empty_row});
    EXPECT_EQ(tmux.row(23), border);

    // Three presses of "." bring the cursor from the top border to table row 1.
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, cell_prompt(1)));
    tmux.type("买牛奶");
    ASSERT_TRUE(tmux.wait_for_row(0, cell_prompt(1) + " 买牛奶"));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("买牛奶", "", "")));
    // The status line is gone after the redraw, until the next key.
    EXPECT_EQ(tmux.row(0), border);
    EXPECT_TRUE(cursor_is_at(tmux, 3, 0));

    ASSERT_TRUE(move_cursor(tmux, 3, 0, 3, 18));
    ASSERT_TRUE(
        change_cell(tmux, "说明 1:", "two-litres", 3, table_row("买牛奶", "two-litres", "")));

    ASSERT_TRUE(move_cursor(tmux, 3, 18, 3, 69));
    ASSERT_TRUE(change_cell(tmux, "备注 1:", "明天", 3, table_row("买牛奶", "two-litres", "明天")));

    // Nothing is saved before Ctrl+S.
    EXPECT_EQ(tmux.read_file("work"), "0");
    tmux.press("C-s");
    // 1 row, theme 0, then the row's three words, in GBK with CR LF.
    EXPECT_TRUE(file_holds(tmux, "work",
        "1\r\n0\r\n"
        "\xC2\xF2\xC5\xA3\xC4\xCC\r\n"  // mai niu nai, "buy milk"
        "two-litres\r\n"
        "\xC3\xF7\xCC\xEC\r\n"));  // ming tian, "tomorrow"
    // The save does not redraw, and the status line shows where the cursor was.
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(3, 69)));

    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\nwork\r\n");
}

// --- the list screen ---------------------------------------------------------

void list_makes_opens_removes_and_brings_back(const program_run& run)
{
    tmux_session tmux;
    ASSERT_TRUE(run.start_at_list(tmux));
    new_document(tmux, "a");
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | a", new_label)));
    new_document(tmux, "b");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | b"));
    new_document(tmux, "c");
    ASSERT_TRUE(tmux.wait_for_row(2, entry_with_label("3    | c", delete_label)));
    rows_become(tmux, 0, 3,
        std::vector<std::string>{entry_with_label("1    | a", new_label), "2    | b",
            entry_with_label("3    | c", delete_label)});
    EXPECT_TRUE(file_holds(tmux, "list.txt", "3\r\na\r\nb\r\nc\r\n"));

    // Give b a row, saved.
    ASSERT_TRUE(open_entry(tmux, "2"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    tmux.press("C-n");
    tmux.type("keep");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("keep", "", "")));
    tmux.press("C-s");
    const std::string b_with_its_row = "1\r\n0\r\nkeep\r\n"
                                       "\xBF\xD5\r\n"   // kong, "empty"
                                       "\xBF\xD5\r\n";  // kong
    ASSERT_TRUE(file_holds(tmux, "b", b_with_its_row));

    // Back to the list and remove entry 2 of 3: c becomes entry 2.
    tmux.press("C-l");
    ASSERT_TRUE(tmux.wait_for_row(6, std::string(70, ' ') + bye_label));
    tmux.press("C-d");
    ASSERT_TRUE(tmux.wait_until_gone(bye_label));
    tmux.type("2");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | c"));
    rows_become(tmux, 0, 4,
        std::vector<std::string>{entry_with_label("1    | a", new_label), "2    | c",
            std::string(70, ' ') + delete_label, ""});
    EXPECT_TRUE(file_holds(tmux, "list.txt", "2\r\na\r\nc\r\n"));
    EXPECT_EQ(tmux.read_file("b"), b_with_its_row);  // the file stays

    // The same name again brings b back with its row.
    new_document(tmux, "b");
    ASSERT_TRUE(tmux.wait_for_row(2, entry_with_label("3    | b", delete_label)));
    EXPECT_TRUE(file_holds(tmux, "list.txt", "3\r\na\r\nc\r\nb\r\n"));
    EXPECT_EQ(tmux.read_file("b"), b_with_its_row);

    // Digits without a document do nothing; 3 opens b.
    tmux.send_keys({"0", "7", "9", "3"});
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("keep", "空", "空")));
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), "3\r\na\r\nc\r\nb\r\n");
}

// --- themes ------------------------------------------------------------------

void theme_kept_by_a_save_and_lost_by_esc(const program_run& run)
{
    // Each run starts with the files the run before left.
    std::string list_file = "1\r\ndoc\r\n";
    std::string document = "1\r\n0\r\nrow\r\nof\r\ntext\r\n";
    const std::string in_theme_3 = "1\r\n3\r\nrow\r\nof\r\ntext\r\n";
    auto start = [&](tmux_session& tmux) {
        tmux.write_file("list.txt", list_file);
        tmux.write_file("doc", document);
        return run.start_at_list(tmux);
    };
    auto keep_files = [&](tmux_session& tmux) {
        document = tmux.read_file("doc");
        list_file = tmux.read_file("list.txt");
    };
    {
        tmux_session tmux;
        ASSERT_TRUE(start(tmux));
        EXPECT_EQ(tmux.colours(0, 0), terminal_default);
        ASSERT_TRUE(open_entry(tmux, "1"));

        tmux.press("C-t");
        ASSERT_TRUE(tmux.wait_for_row(0, theme_prompt));
        rows_become(tmux, 0, 5,
            std::vector<std::string>{
                theme_prompt, first_theme, "2.Default", "3.Default - butterfly", ""});
        tmux.press("3");
        ASSERT_TRUE(tmux.wait_for_row(1, header_row));
        EXPECT_EQ(tmux.row(3), table_row("row", "of", "text"));
        EXPECT_EQ(tmux.row(0), border);  // no status line until the next key
        EXPECT_TRUE(colours_become(tmux, butterfly, "theme 3")) << tmux.colours(1, 1);
        EXPECT_EQ(tmux.colours(28, 100), butterfly);  // the whole window
        // Chosen, not yet saved.
        EXPECT_EQ(tmux.read_file("doc"), document);
        tmux.press("C-s");
        ASSERT_TRUE(file_holds(tmux, "doc", in_theme_3));
        ASSERT_TRUE(quit_with_esc(tmux));
        keep_files(tmux);
    }
    {
        // The next run opens the document in its theme; another one chosen
        // and left with Esc is not stored.
        tmux_session tmux;
        ASSERT_TRUE(start(tmux));
        EXPECT_EQ(tmux.colours(0, 0), terminal_default);
        ASSERT_TRUE(open_entry(tmux, "1"));
        EXPECT_TRUE(colours_become(tmux, butterfly, "theme 3"));
        ASSERT_TRUE(choose_theme(tmux, "1"));
        EXPECT_TRUE(colours_become(tmux, github, "theme 1"));
        // A key other than 1 to 3 keeps the theme.
        ASSERT_TRUE(choose_theme(tmux, "4"));
        EXPECT_EQ(tmux.colours(1, 1), github);
        ASSERT_TRUE(quit_with_esc(tmux));
        EXPECT_EQ(tmux.read_file("doc"), in_theme_3);
        keep_files(tmux);
    }
    {
        // Still theme 3; of several chosen, the last one is saved.
        tmux_session tmux;
        ASSERT_TRUE(start(tmux));
        ASSERT_TRUE(open_entry(tmux, "1"));
        EXPECT_TRUE(colours_become(tmux, butterfly, "theme 3"));
        ASSERT_TRUE(choose_theme(tmux, "2"));
        ASSERT_TRUE(choose_theme(tmux, "1"));
        EXPECT_TRUE(colours_become(tmux, github, "theme 1")) << tmux.colours(1, 1);
        tmux.press("C-s");
        EXPECT_TRUE(file_holds(tmux, "doc", "1\r\n1\r\nrow\r\nof\r\ntext\r\n"));
        ASSERT_TRUE(quit_with_esc(tmux));
    }
}

// --- help and the cursor keys ------------------------------------------------

void help_page_and_the_cursor_keys(const program_run& run)
{
    tmux_session tmux;
    ASSERT_TRUE(open_only_document(tmux, run, "tasks", three_rows));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 4, 20));
    std::vector<std::string> table_before = tmux.rows(1, 30);

    tmux.press("h");
    // The prompt under the page is written last: once it shows, the page is whole.
    ASSERT_TRUE(tmux.wait_for_text(help_prompt));
    std::vector<std::string> page = tmux.rows(0, 16);
    // The curly quotes are one column wide in the terminal; the second column
    // of each of their GBK cells stays blank.
    const std::string ps_row = "P.S.（不能为空（名称部分绝对不能为空，否则不会保存那一条），"
                               "如果你想表示空那就填个“ 空” ）;";
    if (run.quotes_take_two_columns && page.size() > 4) {
        const std::string ps_shifted
            = "P.S.（不能为空（名称部分绝对不能为空，否则不会保存那一条），"
              "如果你想表示空那就填个“空”）;";
        EXPECT_EQ(page[4].rfind(ps_shifted, 0), 0u) << page[4];
        page[4] = ps_row;  // the rest of the page as on the terminal
    }
    EXPECT_EQ(page,
        (std::vector<std::string>{
            "1.进入界面首先调成输入法英文，然后可以使用:(上) <(左) >(下) ?(右)，调整光标位置;",
            "",
            "2.移动到需要改变信息的单元格，Ctrl + N改变他的信息",
            "",
            ps_row,
            "",
            "3.Ctrl+D删除这行任务;",
            "",
            "4.Esc键退出，注意，保存需要用Ctrl + S！",
            "",
            "5.Ctrl + l返回文档列表，在列表里输入编号打开文档，记得保存！",
            "",
            "6.在文档列表里Ctrl + N新建文档，Ctrl + "
            "D，输入文档编号删除文档。列表也需要保存，Esc键退出保存。",
            "",
            "7.Ctrl + T更改主题，使页面赏心悦目（输入编号改变主题）",
            "",
        }));
    EXPECT_EQ(tmux.row(16).rfind(help_prompt, 0), 0u) << tmux.row(16);

    tmux.press("x");
    ASSERT_TRUE(tmux.wait_for_row(1, header_row));
    EXPECT_EQ(tmux.row(0), border);
    rows_become(tmux, 1, 30, table_before);
    EXPECT_TRUE(cursor_is_at(tmux, 4, 20));

    // Arrows do nothing (224 then a code no key of the editor has); F1 is 0
    // then 59, ";": up.
    tmux.press("Up");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(4, 20)));
    tmux.send_keys({"Left", "Down", "F1"});
    EXPECT_TRUE(cursor_is_at(tmux, 3, 20));
    tmux.press("\\;");  // ";" alone would end the tmux command
    EXPECT_TRUE(cursor_is_at(tmux, 2, 20));
    tmux.press(",");
    ASSERT_TRUE(tmux.wait_for_row(0, status_row(2, 20)));
    EXPECT_TRUE(cursor_is_at(tmux, 2, 19));
    ASSERT_TRUE(quit_with_esc(tmux));
}

// --- Alt with a letter -------------------------------------------------------

void alt_letters_act_as_their_second_code(const program_run& run)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\ntasks\r\n");
    tmux.write_file("tasks", three_rows);
    ASSERT_TRUE(run.start_at_list(tmux));
    tmux.press("M-n");  // tmux sends Esc and "n" at once
    ASSERT_TRUE(tmux.wait_for_text_at(12, 91, list_label) && tmux.wait_for_row(1, header_row));

    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    ASSERT_TRUE(change_cell(tmux, cell_prompt(1), "tea", 3, table_row("tea", "milk", "shop")));
    EXPECT_EQ(tmux.read_file("tasks"), three_rows);
    tmux.press("M-r");
    EXPECT_TRUE(file_holds(tmux, "tasks",
        "3\r\n0\r\n"
        "tea\r\nmilk\r\nshop\r\n"
        "call\r\nmum\r\nevening\r\n"
        "read\r\nbook\r\n\xC3\xF7\xCC\xEC\r\n"));
    ASSERT_TRUE(quit_with_esc(tmux));
}

// --- a prompt that scrolls ----------------------------------------------------

void prompt_scrolled_many_times(
    const program_run& run, int terminal_rows, bool theme, int typed_letters)
{
    tmux_session tmux;
    ASSERT_TRUE(open_only_document(tmux, run, "tasks", three_rows));
    if (terminal_rows != 30) {
        tmux.resize(120, terminal_rows);
        ASSERT_TRUE(tmux.wait_until([&] { return tmux.height() == terminal_rows; }, "the size"));
    }
    if (theme) {
        tmux.press("C-t");
        ASSERT_TRUE(tmux.wait_for_row(1, first_theme));
        tmux.press("1");
        ASSERT_TRUE(tmux.wait_for_row(1, header_row));
    }
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    const std::string prompt = cell_prompt(1) + " ";
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, trimmed(prompt)));
    const int prompt_columns = 12;  // 任务名称 1: and a blank, in GBK columns

    std::string typed;
    for (int i = 0; i < typed_letters; i++)
        typed += static_cast<char>('a' + (prompt_columns + i) % 120 % 26);
    for (std::size_t at = 0; at < typed.size(); at += 50)
        tmux.type(typed.substr(at, 50));

    // The prompt's text laid out 120 columns a row; the screen shows the
    // 30 rows that end with the cursor's.
    std::string laid_out = std::string(prompt_columns, '#') + typed;
    int cursor = static_cast<int>(laid_out.size());
    int top = std::max(0, cursor / 120 - 29);
    std::vector<std::string> expected;
    for (int row = 0; row < 30; row++) {
        std::size_t start = static_cast<std::size_t>(top + row) * 120;
        expected.push_back(start < laid_out.size() ? trimmed(laid_out.substr(start, 120)) : "");
    }
    ASSERT_GT(top, 0) << "the prompt has scrolled";
    ASSERT_TRUE(cursor_is_at(tmux, cursor / 120 - top, cursor % 120));
    EXPECT_EQ(tmux.rows(0, 30), expected);
    for (int row = 30; row < terminal_rows; row++)
        EXPECT_EQ(tmux.row(row), "") << "row " << row << " below the screen";
    cell_colours look = theme ? github : terminal_default;
    for (int row : {0, 15, 29}) {
        EXPECT_EQ(tmux.colours(row, 3), look) << "row " << row;
        EXPECT_EQ(tmux.colours(row, 119), look) << "row " << row;
    }
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(1, header_row));
    ASSERT_TRUE(quit_with_esc(tmux));
}

std::string large_document(int rows)
{
    std::string document = std::to_string(rows) + "\r\n0\r\n";
    document.reserve(static_cast<std::size_t>(rows) * 30);
    for (int i = 1; i <= rows; i++) {
        std::string number = std::to_string(i);
        document += "n" + number + "\r\nt" + number + "\r\np" + number + "\r\n";
    }
    return document;
}

namespace {

// The cursor from the top left corner to table row 1, Ctrl+N, the name.
bool change_row_1_name(tmux_session& tmux, const std::string& word)
{
    if (!move_cursor(tmux, 0, 0, 3, 0))
        return false;
    tmux.press("C-n");
    if (!tmux.wait_for_row(0, cell_prompt(1)))
        return false;
    tmux.type(word);
    tmux.press("Enter");
    return tmux.wait_for_text_at(3, 1, word);
}

std::string file_of(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

void two_close_saves_refuse_the_second(
    tmux_session& first, tmux_session& second, const std::string& directory, int timeout_ms)
{
    const std::string failed_caption = "保存失败";
    ASSERT_TRUE(change_row_1_name(first, "first"));
    ASSERT_TRUE(change_row_1_name(second, "second"));
    first.press("C-s");
    second.press("C-s");
    tmux_session* refused = nullptr;
    ASSERT_TRUE(first.wait_until(
        [&] {
            for (tmux_session* tmux : {&first, &second})
                if (tmux->screen_text().find(failed_caption) != std::string::npos)
                    refused = tmux;
            return refused != nullptr;
        },
        "a failed-save box in one of the two instances", timeout_ms));
    ASSERT_TRUE(refused->wait_for_text("文件已被其他程序修改"));
    refused->press("Enter");
    ASSERT_TRUE(refused->wait_until_gone(failed_caption));
    tmux_session& saved = refused == &first ? second : first;
    const std::string saved_start
        = "\r\n0\r\n" + std::string(refused == &first ? "second" : "first") + "\r\n";
    const std::string document = directory + "/doc";
    ASSERT_TRUE(
        saved.wait_until([&] { return file_of(document).find(saved_start) != std::string::npos; },
            "the document holding the row of the save that went through", timeout_ms));
    EXPECT_EQ(saved.screen_text().find(failed_caption), std::string::npos);
    EXPECT_EQ(refused->text(3, 1, 7), refused == &first ? "first " : "second");
}

}  // namespace scenario
