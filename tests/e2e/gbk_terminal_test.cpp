// On a GBK terminal (luit -encoding GBK in the pane) under a GBK locale,
// typed Chinese is stored as the bytes typed and the screens show in GBK;
// GB18030 the same, with its four-byte characters, which GBK lacks, as "?".
// The locales are generated into the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

const std::string locale_directory = TEST_LOCALE_DIR;

bool have_locale(const std::string& name)
{
    return std::filesystem::exists(locale_directory + "/" + name + "/LC_CTYPE");
}

// tasknote under the locale, behind luit for the character set; luit turns
// tmux's UTF-8 keys into it and tasknote's output back.
std::vector<std::string> under_luit(const char* encoding, const char* locale)
{
    return {"luit", "-encoding", encoding, "--", "env", "LOCPATH=" + locale_directory,
        std::string("LC_ALL=") + locale, TASKNOTE_BINARY};
}

#define SKIP_WITHOUT(encoding, locale)                                                             \
    if (!program_installed("luit"))                                                                \
        GTEST_SKIP() << "luit is not installed (Debian package luit): no " encoding                \
                        " terminal to test on";                                                    \
    if (!have_locale(locale))                                                                      \
        GTEST_SKIP() << "no " locale " locale in " << locale_directory << " (localedef failed?)";

TEST(GbkTerminal, TypedChineseIsStoredAsTypedAndShown)
{
    SKIP_WITHOUT("GBK", "zh_CN.GBK");
    tmux_session tmux;
    tmux.write_file("list.txt", crlf_lines({"1", to_gbk("清单")}));
    tmux.write_file(to_gbk("清单"), crlf_lines({"1", "0", to_gbk("买"), "milk", "shop"}));
    ASSERT_TRUE(tmux.start(under_luit("GBK", "zh_CN.GBK")));
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | 清单", new_label)));

    // A document named in Chinese: its file has the GBK name.
    new_document(tmux, "任务");
    ASSERT_TRUE(tmux.wait_for_row(1, "2    | 任务"));
    EXPECT_TRUE(file_holds(tmux, "list.txt", crlf_lines({"2", to_gbk("清单"), to_gbk("任务")})));
    EXPECT_TRUE(tmux.wait_for_file(to_gbk("任务")));

    // The old document shows, and a cell typed in Chinese is saved so.
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("买", "milk", "shop")));
    EXPECT_EQ(tmux.row(1), header_row);
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 18));
    tmux.press("C-n");
    ASSERT_TRUE(tmux.wait_for_row(0, "说明 1:"));
    tmux.type("牛奶和面包");
    ASSERT_TRUE(tmux.wait_for_row(0, "说明 1: 牛奶和面包"));  // echoed as typed
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("买", "牛奶和面包", "shop")));
    tmux.press("C-s");
    EXPECT_TRUE(file_holds(
        tmux, to_gbk("清单"), crlf_lines({"1", "0", to_gbk("买"), to_gbk("牛奶和面包"), "shop"})));
    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_for_exit());
    EXPECT_EQ(tmux.exit_status(), 0);
}

// luit sends only the first two bytes of a four-byte GB18030 character, so
// here the terminal's bytes are sent as they are, without luit; the screen,
// GB18030 shown by a UTF-8 tmux, is not looked at.
TEST(GbkTerminal, Gb18030KeepsGbkCharactersAndMarksTheOthers)
{
    if (!have_locale("zh_CN.GB18030"))
        GTEST_SKIP() << "no zh_CN.GB18030 locale in " << locale_directory;
    tmux_session tmux;
    ASSERT_TRUE(tmux.start_recorded(
        {TASKNOTE_BINARY}, {"LOCPATH=" + locale_directory, "LC_ALL=zh_CN.GB18030"}));
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    tmux.press("C-n");
    // 中, ý (four bytes: no GBK form), 文, U+1F600 (four bytes too).
    tmux.send_bytes("\xd6\xd0\x81\x30\x8b\x35\xce\xc4\x95\x32\x82\x36");
    tmux.press("Enter");
    EXPECT_TRUE(
        file_holds(tmux, "list.txt", crlf_lines({"1", to_gbk("中") + "?" + to_gbk("文") + "?"})));
    EXPECT_TRUE(tmux.wait_for_file(to_gbk("中") + "?" + to_gbk("文") + "?"));
    EXPECT_TRUE(quit_with_esc(tmux));
}

}  // namespace
