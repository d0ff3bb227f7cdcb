// The size notice both backends show while their window is too small: its
// lines centred on the window, cut to whole characters where the window is
// too narrow, and left out where it is too low.
#include <gtest/gtest.h>

#include <string>

#include "size_notice.h"

namespace {

struct notice_line {
    int row;
    int column;
    const char* text;  // GBK, as far as it fits
};

struct notice_case {
    int rows;
    int columns;
    bool chinese;
    notice_line lines[3];
    int count;
};

TEST(SizeNotice, LinesAreCentredAndCutToWholeCharacters)
{
    const notice_case cases[] = {
        {24, 100, true,
            {{11, 24, "终端窗口太小，请放大到至少 120 x 30（现在 100 x 24）"},
                {12, 18, "Please enlarge the terminal to at least 120 x 30 (now 100 x 24)"},
                {13, 33, "按 Esc 键退出 / Press Esc to quit"}},
            3},
        // Without Chinese: the English lines alone, one row higher.
        {24, 100, false,
            {{11, 18, "Please enlarge the terminal to at least 120 x 30 (now 100 x 24)"},
                {12, 41, "Press Esc to quit"}},
            2},
        // 25 columns cut the Chinese line before a character's second half.
        {3, 25, true,
            {{0, 0, "终端窗口太小，请放大到至"}, {1, 0, "Please enlarge the termin"},
                {2, 0, "按 Esc 键退出 / Press Esc"}},
            3},
        // One row: the middle line alone.
        {1, 120, false, {{0, 51, "Press Esc to quit"}}, 1},
        {2, 30, true,
            {{0, 0, "终端窗口太小，请放大到至少 120"}, {1, 0, "Please enlarge the terminal to"}},
            2},
    };
    for (const notice_case& c : cases) {
        size_notice_text notice
            = size_notice_lay_out(c.rows, c.columns, c.chinese, {"终端", "terminal"});
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        ASSERT_EQ(notice.count, c.count);
        for (int i = 0; i < c.count; i++) {
            const size_notice_line& line = notice.lines[i];
            EXPECT_EQ(line.row, c.lines[i].row) << i;
            EXPECT_EQ(line.column, c.lines[i].column) << i;
            EXPECT_EQ(
                std::string(line.text, static_cast<std::size_t>(line.length)), c.lines[i].text)
                << i;
        }
    }
}

TEST(SizeNotice, TheWindowIsNamedAsTheBackendCallsIt)
{
    size_notice_text notice = size_notice_lay_out(30, 100, true, {"控制台", "console window"});
    ASSERT_EQ(notice.count, 3);
    EXPECT_EQ(std::string(notice.lines[0].text, static_cast<std::size_t>(notice.lines[0].length)),
        "控制台窗口太小，请放大到至少 120 x 30（现在 100 x 30）");
    EXPECT_EQ(std::string(notice.lines[1].text, static_cast<std::size_t>(notice.lines[1].length)),
        "Please enlarge the console window to at least 120 x 30 (now 100 x 30)");
}

}  // namespace
