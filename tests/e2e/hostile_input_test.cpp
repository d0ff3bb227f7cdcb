// Hostile typing against the real binary: lines of 10,000 characters at
// every prompt, pasted lines of 100 KB, names that are paths, the list file,
// control characters or Chinese, more documents than the list holds, and
// removal answers that are not numbers. After each the program is still
// running, Esc ends it with status 0, nothing (no sanitizer) wrote to its
// standard error, no document lost a row, and nothing was written outside
// its working directory, which is a subdirectory of the session's directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

// Documents that must come through every test with all their rows.
const std::string keep_document = "3\r\n0\r\n"
                                  "alpha\r\none\r\nx\r\n"
                                  "beta\r\ntwo\r\ny\r\n"
                                  "gamma\r\nthree\r\nz\r\n";
const std::string other_document = "2\r\n2\r\n"
                                   "\xC2\xF2\r\nmilk\r\nshop\r\n"          // mai, "buy"
                                   "call\r\n\xC3\xF7\xCC\xEC\r\nmum\r\n";  // ming tian

// Two ASCII letters and a Chinese character: 3 characters, 5 bytes in
// UTF-8, 4 in GBK, so that no cell capacity falls on a character boundary.
const std::string unit = "ab中";
const std::string unit_gbk = "ab\xD6\xD0";  // zhong

std::string repeated(const std::string& text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; i++)
        result += text;
    return result;
}

// 10,000 characters of the mixed unit.
const std::string long_line = repeated(unit, 3333) + "a";

// What a cell of `capacity` bytes keeps of the mixed line: whole characters
// up to capacity - 1 bytes of GBK, given in GBK or in UTF-8 (the charset of
// file names here).
std::string kept(std::size_t capacity, const std::string& unit_text, const std::string& letters)
{
    std::size_t units = (capacity - 1) / unit_gbk.size();
    std::size_t left = capacity - 1 - units * unit_gbk.size();
    return repeated(unit_text, units) + letters.substr(0, left >= 2 ? 2 : left);
}

std::string kept_gbk(std::size_t capacity)
{
    return kept(capacity, unit_gbk, "ab");
}

std::string kept_utf8(std::size_t capacity)
{
    return kept(capacity, unit, "ab");
}

std::string list_file(const std::vector<std::string>& gbk_names)
{
    std::string text = std::to_string(gbk_names.size()) + "\r\n";
    for (const std::string& name : gbk_names)
        text += name + "\r\n";
    return text;
}

class HostileInput : public ::testing::Test {
protected:
    tmux_session tmux;
    int pid = 0;
    std::set<std::string> outside_before;

    // The program's working directory and the test's own input files, side
    // by side in the session's directory.
    static constexpr const char* work = "work";
    static constexpr const char* input = "input";

    void SetUp() override
    {
        for (const char* directory : {work, input})
            std::filesystem::create_directory(tmux.path(directory));
    }

    // A sanitizer's report explains whatever failed before it, such as a
    // wait that timed out because the program was gone.
    void TearDown() override { expect_no_errors(tmux, "by the end"); }

    std::string in_work(const std::string& name) { return std::string(work) + "/" + name; }
    void write_document(const std::string& name, const std::string& bytes)
    {
        tmux.write_file(in_work(name), bytes);
    }
    std::string document(const std::string& name) { return tmux.read_file(in_work(name)); }

    std::set<std::string> outside_work()
    {
        return files_under(tmux.directory(), {work, input, "tmux.sock", errors_file});
    }

    bool start()
    {
        outside_before = outside_work();
        if (!start_tasknote_in(tmux, work))
            return false;
        pid = tmux.process_id();
        return tmux.wait_for_text(bye_label);
    }

    void expect_running(const std::string& after)
    {
        EXPECT_TRUE(process_running(pid)) << "after " << after;
        EXPECT_FALSE(tmux.exited()) << "after " << after;
        expect_no_errors(tmux, "after " + after);
    }

    // Esc ends the program normally, and nothing happened outside its
    // working directory.
    void quit()
    {
        tmux.press("Escape");
        ASSERT_TRUE(tmux.wait_for_exit());
        ASSERT_TRUE(tmux.wait_until([&] { return tmux.exit_status() >= 0; }, "the exit status"));
        EXPECT_EQ(tmux.exit_status(), 0);
        EXPECT_EQ(outside_work(), outside_before);
    }

    // Long text typed in pieces that tmux takes in one command each, cut
    // between characters.
    void type_long(const std::string& text)
    {
        constexpr std::size_t piece = 1500;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = at + piece < text.size() ? at + piece : text.size();
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                end--;
            tmux.type(text.substr(at, end - at));
            at = end;
        }
    }

    // Text pasted as a terminal pastes it, in one go: tmux's paste buffer.
    // A line feed in it arrives as Enter.
    void paste(const std::string& text)
    {
        tmux.write_file(std::string(input) + "/paste", text);
        tmux.tmux({"load-buffer", "-b", "hostile", tmux.path(std::string(input) + "/paste")});
        tmux.tmux({"paste-buffer", "-d", "-b", "hostile", "-t", "e2e"});
    }

    bool open_entry(const std::string& digit)
    {
        tmux.press(digit);
        // What the list screen showed around the frame stays: the frame is
        // drawn over it.
        return tmux.wait_for_text_at(12, 91, list_label) && tmux.wait_for_text_at(1, 0, header_row);
    }

    bool back_to_list(const std::string& first_entry)
    {
        tmux.press("C-l");
        return tmux.wait_for_text_at(0, 0, first_entry) && tmux.wait_for_text(bye_label);
    }

    // Ctrl+N in the editor: waits for the prompt to replace the table, gives
    // the answer, and waits for the table to come back.
    bool change_cell(const std::string& prompt, const std::function<void()>& answer)
    {
        tmux.press("C-n");
        if (!tmux.wait_for_row(0, prompt))
            return false;
        answer();
        return tmux.wait_for_text_at(1, 0, header_row);
    }

    // Ctrl+D on the list: the screen is cleared for the number.
    bool start_removal()
    {
        tmux.press("C-d");
        return tmux.wait_until(
            [&] {
                for (const std::string& row : tmux.screen()) {
                    if (!row.empty())
                        return false;
                }
                return true;
            },
            "the screen cleared for the removal number");
    }

    // The echo of an ASCII answer typed from (0, 0), then Enter: its last
    // row shows and the cursor has gone to the start of the next one, which
    // happens only once Enter has been read (for a length that is not a
    // whole number of rows).
    bool answer_echoed(const std::string& answer)
    {
        std::size_t on_last_row = answer.size() % 120;
        std::string tail = answer.substr(answer.size() - on_last_row);
        return tmux.wait_until(
            [&] {
                std::vector<std::string> rows = tmux.screen();
                int last = static_cast<int>(rows.size()) - 1;
                while (last >= 0 && rows[last].empty())
                    last--;
                cursor_position at = tmux.cursor();
                return last >= 0 && rows[last] == tail && at.row == last + 1 && at.column == 0;
            },
            "the echo of the removal answer and Enter");
    }
};

}  // namespace

// Lines of 10,000 characters at the removal number, at the three cell
// prompts and at the new document's name: a number too large removes
// nothing, cells and the name keep what fits without splitting a character.
TEST_F(HostileInput, A10000CharacterLineAtEveryPrompt)
{
    tmux.write_file(in_work("list.txt"), "2\r\nkeep\r\nother\r\n");
    write_document("keep", keep_document);
    write_document("other", other_document);
    ASSERT_TRUE(start());

    const std::string digits(10000, '7');
    const std::string letters(10000, 'q');
    for (const std::string* answer : {&digits, &letters}) {
        ASSERT_TRUE(start_removal());
        type_long(*answer);
        tmux.press("Enter");
        ASSERT_TRUE(answer_echoed(*answer));
        EXPECT_EQ(document("list.txt"), "2\r\nkeep\r\nother\r\n");
        expect_running("a removal answer of 10,000 " + answer->substr(0, 1));
    }

    // Row 4 of keep, each cell given 10,000 characters.
    ASSERT_TRUE(open_entry("1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 6, 0));
    ASSERT_TRUE(change_cell("任务名称 4:", [&] {
        type_long(long_line);
        tmux.press("Enter");
    }));
    expect_running("a 10,000 character name cell");
    ASSERT_TRUE(move_cursor(tmux, 6, 0, 6, 18));
    ASSERT_TRUE(change_cell("说明 4:", [&] {
        type_long(long_line);
        tmux.press("Enter");
    }));
    expect_running("a 10,000 character description cell");
    ASSERT_TRUE(move_cursor(tmux, 6, 18, 6, 69));
    ASSERT_TRUE(change_cell("备注 4:", [&] {
        type_long(long_line);
        tmux.press("Enter");
    }));
    expect_running("a 10,000 character remark cell");
    // Row 5: 10,000 characters whose echo has scrolled the screen, all taken
    // back with Backspace, then a short name.
    tmux.send_keys({"."});
    tmux.tmux({"send-keys", "-t", "e2e", "-N", "69", ","});
    ASSERT_TRUE(cursor_is_at(tmux, 7, 0));
    ASSERT_TRUE(change_cell("任务名称 5:", [&] {
        type_long(long_line);
        tmux.tmux({"send-keys", "-t", "e2e", "-N", "10000", "BSpace"});
        tmux.type("short");
        tmux.press("Enter");
    }));
    expect_running("10,000 characters typed and taken back");
    tmux.press("C-s");
    std::string keep_with_rows_4_and_5 = "5\r\n0\r\n"
                                         "alpha\r\none\r\nx\r\n"
                                         "beta\r\ntwo\r\ny\r\n"
                                         "gamma\r\nthree\r\nz\r\n"
        + kept_gbk(100) + "\r\n" + kept_gbk(500) + "\r\n" + kept_gbk(500) + "\r\n"
        + "short\r\n\xBF\xD5\r\n\xBF\xD5\r\n";  // kong, "empty"
    ASSERT_TRUE(file_holds(tmux, in_work("keep"), keep_with_rows_4_and_5));

    // A new document named with 10,000 characters.
    ASSERT_TRUE(back_to_list("1    | keep"));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_text_at(2, 0, "3    | "));
    type_long(long_line);
    tmux.press("Enter");
    ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), list_file({"keep", "other", kept_gbk(100)})));
    EXPECT_EQ(document(kept_utf8(100)), "0");
    expect_running("a 10,000 character document name");

    EXPECT_EQ(document("keep"), keep_with_rows_4_and_5);
    EXPECT_EQ(document("other"), other_document);
    quit();
}

// 100 KB pasted at once: on the list screen and in the editor, where its
// keys do nothing, at a name and a description prompt, at a new document's
// name and at a removal number.
TEST_F(HostileInput, APasted100KbLine)
{
    tmux.write_file(in_work("list.txt"), "2\r\nkeep\r\nother\r\n");
    write_document("keep", keep_document);
    write_document("other", other_document);
    ASSERT_TRUE(start());

    // No digit, no "h", no control key: nothing the two screens act on.
    // (The trail bytes of these characters in GBK are not such keys either.)
    const std::string idle_unit = "xyz 中文 ";
    const std::string idle_keys = repeated(idle_unit, 100 * 1024 / idle_unit.size());
    const std::string pasted_line = repeated(unit, 100 * 1024 / unit.size()) + "\n";

    paste(idle_keys);
    ASSERT_TRUE(open_entry("1"));  // read only after the whole paste
    expect_running("100 KB pasted on the list screen");

    paste(idle_keys);
    tmux.send_keys({".", "."});
    // The status line shows the position from before the key it goes with.
    ASSERT_TRUE(tmux.wait_for_text_at(0, 91, "光标位置：1,0"));
    expect_running("100 KB pasted in the editor");

    ASSERT_TRUE(move_cursor(tmux, 2, 0, 7, 0));
    ASSERT_TRUE(change_cell("任务名称 5:", [&] { paste(pasted_line); }));
    ASSERT_TRUE(move_cursor(tmux, 7, 0, 7, 18));
    ASSERT_TRUE(change_cell("说明 5:", [&] { paste(pasted_line); }));
    expect_running("100 KB pasted at two cell prompts");
    tmux.press("C-s");
    std::string keep_with_row_4 = "4\r\n0\r\n"
                                  "alpha\r\none\r\nx\r\n"
                                  "beta\r\ntwo\r\ny\r\n"
                                  "gamma\r\nthree\r\nz\r\n"
        + kept_gbk(100) + "\r\n" + kept_gbk(500) + "\r\n"
        + "\xBF\xD5\r\n";  // kong, "empty": the remark was never typed
    ASSERT_TRUE(file_holds(tmux, in_work("keep"), keep_with_row_4));

    ASSERT_TRUE(back_to_list("1    | keep"));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_text_at(2, 0, "3    | "));
    paste(pasted_line);
    ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), list_file({"keep", "other", kept_gbk(100)})));
    EXPECT_EQ(document(kept_utf8(100)), "0");
    expect_running("100 KB pasted as a document name");

    ASSERT_TRUE(start_removal());
    paste(std::string(100 * 1024, '1') + "\n");
    ASSERT_TRUE(open_entry("2"));  // the removal is over, and removed nothing
    EXPECT_EQ(document("list.txt"), list_file({"keep", "other", kept_gbk(100)}));
    ASSERT_TRUE(tmux.wait_for_text_at(3, 0, "|买"));
    expect_running("100 KB pasted as a removal number");

    EXPECT_EQ(document("keep"), keep_with_row_4);
    EXPECT_EQ(document("other"), other_document);
    quit();
}

// Names that are paths, the list file itself, control characters, Chinese
// and a character GBK lacks. Refused names leave no file anywhere; the
// others become plain files of the working directory.
TEST_F(HostileInput, NamesThatArePathsControlCharactersOrChinese)
{
    tmux.write_file(in_work("list.txt"), "1\r\nkeep\r\n");
    write_document("keep", keep_document);
    ASSERT_TRUE(start());

    const std::string not_a_file_name = "未添加：这个名字不能用作文件名";
    struct name_case {
        std::string typed;  // UTF-8 text, or raw bytes when sent_as_bytes
        bool sent_as_bytes;
        std::string notice;      // the refusal shown, or "" when added
        std::string file_name;   // the file it gets (UTF-8), when added
        std::string listed_gbk;  // its entry in list.txt, when added
    };
    const std::vector<name_case> cases = {
        {"a/b", false, not_a_file_name, "", ""},
        {"../escape", false, not_a_file_name, "", ""},
        {"..", false, not_a_file_name, "", ""},
        {".", false, not_a_file_name, "", ""},
        {"/", false, not_a_file_name, "", ""},
        {tmux.path("absolute"), false, not_a_file_name, "", ""},
        {"work/../../escape", false, not_a_file_name, "", ""},
        {"list.txt", false, "未添加：list.txt 是文档列表文件", "", ""},
        // Control keys other than the separators Tab, VT and FF do not enter
        // a typed line: the name is what is left.
        {std::string("c\x01o\x02n\x07t\x0Er\x1Co\x0A\x00", 13) + "\x7Fl", true, "", "contrl",
            "contrl"},
        {"工作计划", false, "", "工作计划", "\xB9\xA4\xD7\xF7\xBC\xC6\xBB\xAE"},
        // A character with no GBK form is typed as "?".
        {"计划😀", false, "", "计划?", "\xBC\xC6\xBB\xAE?"},
        // A name the list has already is refused; its document stays as it is.
        {"keep", false, "未添加：列表里已有这个名字", "", ""},
    };

    std::vector<std::string> listed = {"keep"};
    for (const name_case& each : cases) {
        int row = static_cast<int>(listed.size());
        tmux.press("C-n");
        ASSERT_TRUE(tmux.wait_for_text_at(row, 0, std::to_string(row + 1) + "    | "))
            << each.typed;
        if (each.sent_as_bytes)
            tmux.send_bytes(each.typed);
        else
            tmux.type(each.typed);
        tmux.press("Enter");
        if (!each.notice.empty()) {
            ASSERT_TRUE(tmux.wait_for_text_at(row, 0, each.notice)) << each.typed;
        } else {
            listed.push_back(each.listed_gbk);
            ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), list_file(listed))) << each.typed;
        }
        EXPECT_EQ(document("list.txt"), list_file(listed)) << each.typed;
        expect_running("the name " + each.typed);
    }

    EXPECT_EQ(document("keep"), keep_document);
    EXPECT_EQ(document("工作计划"), "0");
    EXPECT_EQ(document("计划?"), "0");
    EXPECT_EQ(document("contrl"), "0");
    // The working directory holds these files and nothing else (no
    // temporary file left, no directory made for "a/b").
    EXPECT_EQ(files_under(tmux.path(work)),
        (std::set<std::string>{"keep", "list.txt", "contrl", "工作计划", "计划?"}));
    for (const char* attempted : {"b", "a", "escape", "absolute"})
        EXPECT_EQ(find_named(tmux.directory(), attempted), std::vector<std::string>{}) << attempted;

    // The list still opens its documents.
    ASSERT_TRUE(open_entry("1"));
    ASSERT_TRUE(tmux.wait_for_text_at(3, 0, "|alpha"));
    quit();
    EXPECT_EQ(document("keep"), keep_document);
}

// Ctrl+N 120 times: the list takes 99 documents, then shows a one-line
// notice for each further name and creates no file for it. The long list
// keeps entries 1 to 9 and the labels readable, and removal and creation
// still work at the cap.
TEST_F(HostileInput, OneHundredAndTwentyDocumentsInARow)
{
    ASSERT_TRUE(start());
    auto name_of = [](int number) {
        char name[8];
        std::snprintf(name, sizeof name, "d%03d", number);
        return std::string(name);
    };
    auto create_range = [&](int first, int last) {
        std::vector<std::string> keys;
        for (int number = first; number <= last; number++) {
            keys.insert(keys.end(), {"C-n", name_of(number), "Enter"});
            if (keys.size() >= 30 || number == last) {
                tmux.send_keys(keys);
                keys.clear();
            }
        }
    };

    std::vector<std::string> listed;
    for (int number = 1; number <= 99; number++)
        listed.push_back(name_of(number));
    create_range(1, 99);
    ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), list_file(listed)));
    // "…" takes two columns in GBK and one in a UTF-8 terminal: a blank
    // fills the second.
    ASSERT_TRUE(tmux.wait_for_row(27, "…  还有 72 个文档"));
    expect_running("99 documents");

    create_range(100, 120);
    ASSERT_TRUE(tmux.wait_for_row(28, "未添加：列表里已有 99 个文档"));
    // Removing one makes room for one more; the next is refused again.
    ASSERT_TRUE(start_removal());
    tmux.type("50");
    tmux.press("Enter");
    listed.erase(listed.begin() + 49);
    ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), list_file(listed)));
    ASSERT_TRUE(tmux.wait_for_row(27, "…  还有 71 个文档"));
    tmux.send_keys({"C-n", "after", "Enter"});
    listed.push_back("after");
    ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), list_file(listed)));
    tmux.send_keys({"C-n", "late", "Enter"});
    ASSERT_TRUE(tmux.wait_for_row(28, "未添加：列表里已有 99 个文档"));
    expect_running("120 documents and two more");

    std::vector<std::string> entries;
    for (int number = 1; number <= 9; number++)
        entries.push_back(tmux.text(number - 1, 0, 11));
    EXPECT_EQ(entries,
        (std::vector<std::string>{"1    | d001", "2    | d002", "3    | d003", "4    | d004",
            "5    | d005", "6    | d006", "7    | d007", "8    | d008", "9    | d009"}));
    for (const auto& label : std::vector<std::pair<int, std::string>>{
             {0, new_label}, {2, delete_label}, {4, about_label}, {6, bye_label}})
        EXPECT_EQ(
            tmux.text(label.first, 70, 70 + static_cast<int>(label.second.size())), label.second);

    for (int number = 1; number <= 99; number++)
        EXPECT_EQ(document(name_of(number)), "0") << name_of(number);  // d050's file stays
    for (int number = 100; number <= 120; number++)
        EXPECT_FALSE(tmux.file_exists(in_work(name_of(number)))) << name_of(number);
    EXPECT_FALSE(tmux.file_exists(in_work("late")));
    EXPECT_EQ(document("after"), "0");

    ASSERT_TRUE(open_entry("9"));
    quit();
    EXPECT_EQ(document("list.txt"), list_file(listed));
}

// Removal answers that are not numbers, or numbers outside the list, remove
// nothing; every later prompt reads normally.
TEST_F(HostileInput, RemovalAnswersThatAreNotNumbersThenNormalUse)
{
    const std::string three = "3\r\nkeep\r\nother\r\nthird\r\n";
    tmux.write_file(in_work("list.txt"), three);
    write_document("keep", keep_document);
    write_document("other", other_document);
    write_document("third", "0");
    ASSERT_TRUE(start());

    for (const std::string answer :
        {"abc", "-", "+", "x1", "--5", "+-1", "9999999999", "-9999999999", "0", "-1", "4"}) {
        ASSERT_TRUE(start_removal()) << answer;
        tmux.type(answer);
        tmux.press("Enter");
        ASSERT_TRUE(answer_echoed(answer)) << answer;
        EXPECT_EQ(document("list.txt"), three) << answer;
        expect_running("the removal answer " + answer);
    }
    ASSERT_TRUE(start_removal());
    tmux.type("中文");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(0, "中文"));
    ASSERT_TRUE(cursor_is_at(tmux, 1, 0));
    EXPECT_EQ(document("list.txt"), three);
    expect_running("the removal answer 中文");

    // Normal use: a new name, a real removal, a cell typed and saved.
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_text_at(3, 0, "4    | "));
    tmux.type("after");
    tmux.press("Enter");
    ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), "4\r\nkeep\r\nother\r\nthird\r\nafter\r\n"));
    ASSERT_TRUE(start_removal());
    tmux.type("2");
    tmux.press("Enter");
    ASSERT_TRUE(file_holds(tmux, in_work("list.txt"), "3\r\nkeep\r\nthird\r\nafter\r\n"));
    ASSERT_TRUE(tmux.wait_for_text_at(2, 0, "3    | after"));
    ASSERT_TRUE(open_entry("3"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    ASSERT_TRUE(change_cell(cell_prompt(1), [&] {
        tmux.type("written");
        tmux.press("Enter");
    }));
    tmux.press("C-s");
    ASSERT_TRUE(file_holds(
        tmux, in_work("after"), "1\r\n0\r\nwritten\r\n\xBF\xD5\r\n\xBF\xD5\r\n"));  // kong

    EXPECT_EQ(document("keep"), keep_document);
    EXPECT_EQ(document("other"), other_document);
    EXPECT_EQ(document("third"), "0");
    quit();
}
