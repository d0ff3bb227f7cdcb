// The theme chooser and the help page: full-screen pages that go back to
// the editor by redrawing it from the tables.
#include "console.h"
#include "screens.h"
#include "state.h"

namespace {

const char* const theme_lines[] = {
    "theme-更改主题：",
    "1.Github",
    "2.Default",
    "3.Default - butterfly",
};

const char* const help_texts[] = {
    "1.进入界面首先调成输入法英文，然后可以使用:(上) <(左) >(下) ?(右)，调整光标位置;",
    "2.移动到需要改变信息的单元格，Ctrl + N改变他的信息",
    "P.S.（不能为空（名称部分绝对不能为空，否则不会保存那一条），如果你想表示空那就填个“空”）;",
    "3.Ctrl+D删除这行任务;",
    "4.Esc键退出，注意，保存需要用Ctrl + S！",
    "5.Ctrl + l返回文档列表，在列表里输入编号打开文档，记得保存！",
    "6.在文档列表里Ctrl + N新建文档，Ctrl + "
    "D，输入文档编号删除文档。列表也需要保存，Esc键退出保存。",
    "7.Ctrl + T更改主题，使页面赏心悦目（输入编号改变主题）",
};

}  // namespace

// One key, read without polling: "1" to "3" pick a theme, anything else
// keeps the current one. The theme reaches the document at its next save.
// An extended key gives only its prefix here; its second code goes on to
// the editor's key loop.
void theme_1()
{
    clear_screen();
    for (const char* line : theme_lines) {
        write_text(line);
        write_line_break();
    }
    int key = read_key();
    if (key >= '1' && key <= '3')
        theme_2(key - '0');
    redraw_editor();
}

void help()
{
    clear_screen();
    for (const char* text : help_texts) {
        write_text(text);
        write_line_break();
        write_line_break();
    }
    pause_for_key();
    redraw_editor();
}
