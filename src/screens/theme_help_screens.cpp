// The theme chooser and the help page: full-screen pages that go back to
// the editor by redrawing it from the tables.
#include "console.h"
#include "program_texts.h"
#include "screens.h"
#include "state.h"

namespace {

const char* const theme_lines[] = {
    TEXT_THEME_HEADING,
    "1.Github",
    "2.Default",
    "3.Default - butterfly",
};

const char* const help_texts[] = {
    TEXT_HELP_MOVING,
    TEXT_HELP_CHANGING,
    TEXT_HELP_NEVER_EMPTY,
    TEXT_HELP_DELETING,
    TEXT_HELP_QUITTING,
    TEXT_HELP_BACK_TO_THE_LIST,
    TEXT_HELP_THE_LIST,
    TEXT_HELP_THEMES,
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
