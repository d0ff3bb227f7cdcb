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

}  // namespace scenario
