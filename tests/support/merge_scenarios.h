// Merges as tasknote and tasknote.exe both make them: the same result
// bytes and messages from the same files, and the box that names a sync
// tool's conflict copies at start. Each suite runs them with its own way
// of starting the program and of running it with options.
#pragma once

#include "option_scenarios.h"
#include "shared_scenarios.h"

#include <string>
#include <vector>

namespace merges {

using rows = std::vector<std::string>;  // "name description remark" a row, UTF-8

// A document of the rows (theme `theme`), and a list of the names, as
// tasknote writes them: GBK, CR LF.
std::string document(const rows& table, int theme = 0);
std::string list_of(const std::vector<std::string>& names);

// --merge BASE OURS THEIRS of documents (a clean merge, a cell changed two
// ways, a held side) and of lists, and --merge DOC folding in a Syncthing
// and a Dropbox copy, which become versions: each result byte for byte,
// each status and conflict line.
void merges_give_the_same_bytes(const options::program& tasknote);

// The list screen names the documents with a conflict copy in a box once
// at start, with the command that folds them in; Enter closes it and a
// return to the list shows it no more.
void the_list_screen_names_conflict_copies(const scenario::program_run& run);

}  // namespace merges
