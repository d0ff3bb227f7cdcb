// Scenarios that tasknote goes through alike on a terminal and as
// tasknote.exe under wine: the same keys, screens, colours and file bytes.
// Each suite runs them with its own way of starting the program; a scenario
// makes its own sessions and fails the calling test where it goes wrong.
#pragma once

#include <functional>
#include <string>

#include "tmux_session.h"

namespace scenario {

// What differs between the suites' runs of the program.
struct program_run {
    // Starts the program in the session's directory and waits through the
    // splash for the list screen, so that quit_with_esc learns its status.
    std::function<bool(tmux_session&)> start_at_list;
    // wine's console takes the curly quotes “ ” for two columns each where
    // tmux gives them one: the rest of their row comes out two columns to the
    // left, with no blanks after the quotes, and the row's last two columns
    // keep what the screen before left there.
    bool quotes_take_two_columns = false;
};

// A document of three rows, theme 0, in GBK: 买 milk shop, call mum evening,
// read book 明天.
extern const std::string three_rows;

// Writes list.txt naming the one document `name` that holds `bytes`, starts
// the program and opens the document.
bool open_only_document(
    tmux_session& tmux, const program_run& run, const std::string& name, const std::string& bytes);

// From an empty directory to the saved document and list file: a document is
// made and opened, one row filled in at the prompts of its three cells,
// saved, and the program left with Esc.
void road_of_one_change(const program_run& run);

// The list screen makes three documents, opens one that gets a saved row,
// removes it from the list (its file stays), brings it back by its name, and
// opens it by its digit while digits without a document do nothing.
void list_makes_opens_removes_and_brings_back(const program_run& run);

// A theme colours the whole screen, is kept by a save and by the next run,
// and is lost by Esc before a save; a key other than 1 to 3 keeps the theme.
void theme_kept_by_a_save_and_lost_by_esc(const program_run& run);

// The help page and back with rows and cursor unchanged; then the keys that
// look odd but are meant: arrows do nothing, F1 is ";" (up).
void help_page_and_the_cursor_keys(const program_run& run);

// Alt with a letter gives 0 and the letter key's scan code, and the program
// acts on the second code: Alt+N on the list is 0 then 49, document 1;
// Alt+R in the editor is 0 then 19, Ctrl+S.
void alt_letters_act_as_their_second_code(const program_run& run);

// Letters typed at a cell's prompt until it has scrolled the screen many
// times, in a terminal of `terminal_rows` (more than 30: the screen's rows
// scroll within it), with the Github theme or none. What shows must still be
// the screen byte for byte: the last 30 rows of the prompt's text, in the
// theme's colours, the cursor after the text, and any rows below the screen
// blank. Every row of the typed text is the same, so that the rows are alike
// and the row scrolled in is the row that scrolled up.
void prompt_scrolled_many_times(
    const program_run& run, int terminal_rows, bool theme, int typed_letters);

// A document of `rows` rows, "n1" "t1" "p1" and so on, theme 0: a large
// one makes a save long enough for another instance to check the file while
// the first is still putting its own in place.
std::string large_document(int rows);

// Two instances have the document "doc" of `directory` open, with row 1 as
// it was. Both change its name and press Ctrl+S one right after the other:
// whichever puts its save in place first wins; the other finds the file
// changed, says so in the failed-save box, and keeps its row on screen.
void two_close_saves_refuse_the_second(
    tmux_session& first, tmux_session& second, const std::string& directory, int timeout_ms);

}  // namespace scenario
