// Below 120 x 30 tasknote shows only the size notice, and nothing the user
// cannot see may happen: keys typed at the notice are dropped, not kept for
// later, and only Esc acts, ending tasknote as Esc on its screens does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

const std::string chinese_notice = "终端窗口太小，请放大到至少 120 x 30（现在 100 x 24）";
const std::string english_notice
    = "Please enlarge the terminal to at least 120 x 30 (now 100 x 24)";
const std::string esc_line = "按 Esc 键退出 / Press Esc to quit";

const std::string document = "1\r\n0\r\nmilk\r\nshop\r\ntoday\r\n";

// Waits until tasknote has read everything typed so far: nothing is left in
// the terminal's input queue.
bool typed_keys_read(tmux_session& tmux)
{
    std::string tty = tmux.pane_tty();
    int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        ADD_FAILURE() << "cannot open " << tty;
        return false;
    }
    bool read_all = tmux.wait_until(
        [&] {
            int waiting = -1;
            return ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
        },
        "the typed keys to be read");
    close(fd);
    return read_all;
}

bool shows_the_notice(tmux_session& tmux)
{
    return tmux.wait_for_text(chinese_notice) && tmux.wait_for_text(english_notice)
        && tmux.wait_for_text(esc_line);
}

TEST(SizeNotice, KeysTypedAtTheNoticeAreDroppedAndTheScreenComesBackUnchanged)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\ndoc\r\n");
    tmux.write_file("doc", document);
    ASSERT_TRUE(start_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("milk", "shop", "today")));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    std::vector<std::string> editor = tmux.screen();

    tmux.resize(100, 24);
    ASSERT_TRUE(shows_the_notice(tmux));
    // Unseen, each of these would change the document or the screen: a new
    // name for the row, the row deleted and saved, a theme, the help page,
    // the list, a move.
    tmux.send_keys({"C-n", "x", "Enter", "C-d", "C-s", "C-t", "1", "h", "C-l", ".", "/"});
    tmux.type("中文");
    tmux.press("Enter");
    ASSERT_TRUE(typed_keys_read(tmux));
    EXPECT_TRUE(shows_the_notice(tmux)) << "the notice stays";

    tmux.resize(120, 30);
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("milk", "shop", "today")));
    EXPECT_EQ(tmux.screen(), editor);
    EXPECT_TRUE(cursor_is_at(tmux, 3, 0));
    EXPECT_EQ(tmux.read_file("doc"), document);
    EXPECT_EQ(tmux.read_file("list.txt"), "1\r\ndoc\r\n");
    // And keys act again.
    tmux.press(".");
    EXPECT_TRUE(cursor_is_at(tmux, 4, 0));
    EXPECT_TRUE(quit_with_esc(tmux));
}

// Esc at the notice over each kind of screen: the list, the editor with an
// unsaved change, a half-typed name at the list's prompt.
struct esc_case {
    const char* screen;
    std::vector<std::string> keys;  // from the list to that screen
    std::string waited_for;         // what shows once there
};

TEST(SizeNotice, EscAtTheNoticeWritesTheListAndEndsWithStatus0)
{
    const esc_case cases[] = {
        {"the list", {}, bye_label},
        {"the editor, a change unsaved", {"1", ".", ".", ".", "C-n", "x", "Enter"}, "|x "},
        {"the list's name prompt", {"C-n", "half"}, "half"},
    };
    for (const esc_case& each : cases) {
        SCOPED_TRACE(each.screen);
        tmux_session tmux;
        tmux.write_file("list.txt", "1\ndoc\n");  // rewritten with CR LF when written
        tmux.write_file("doc", document);
        ASSERT_TRUE(start_at_list(tmux));
        if (!each.keys.empty())
            tmux.send_keys(each.keys);
        ASSERT_TRUE(tmux.wait_for_text(each.waited_for));

        tmux.resize(100, 24);
        ASSERT_TRUE(shows_the_notice(tmux));
        tmux.press("Escape");
        EXPECT_EQ(tmux.recorded_exit_status(), 0);
        EXPECT_TRUE(tmux.terminal_settings_restored());
        EXPECT_EQ(tmux.read_file("list.txt"), "1\r\ndoc\r\n");
        EXPECT_EQ(tmux.read_file("doc"), document) << "the document itself is not saved";
    }
}

TEST(SizeNotice, TheNoticeFollowsTheSizeAndHoldsKeysFromTheSplashOn)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start_recorded({TASKNOTE_BINARY}) != 0);
    tmux.resize(100, 24);
    ASSERT_TRUE(shows_the_notice(tmux));
    tmux.resize(80, 20);
    ASSERT_TRUE(tmux.wait_for_text("(now 80 x 20)"));
    // Ctrl+N and a name at the splash and the list, unseen: no document.
    tmux.send_keys({"C-n", "n", "e", "w", "Enter"});
    ASSERT_TRUE(typed_keys_read(tmux));
    tmux.resize(120, 30);
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    EXPECT_EQ(tmux.row(0), std::string(70, ' ') + new_label) << "no entry in the list";
    EXPECT_FALSE(tmux.file_exists("new"));
    EXPECT_TRUE(quit_with_esc(tmux));
}

}  // namespace
