// The command line's options as tasknote and tasknote.exe both have them:
// the same output bytes, messages and exit statuses from the same files.
// Each suite runs them with its own command for the program (the binary,
// or wine and the exe); a scenario makes its own directories and fails the
// calling test where it goes wrong. Output is redirected, so it is UTF-8
// on both builds.
#pragma once

#include <string>
#include <vector>

namespace options {

using program = std::vector<std::string>;

// --print in each format: GBK names and cells, "空" cells printed empty,
// what each format quotes or escapes; --encoding=gbk gives the GBK bytes.
void print_in_every_format(const program& tasknote);

// --print gives every row, also those past 20 and past 99, in file order;
// a held document is printed as far as it reads, then its line and reason
// on standard error and status 1.
void print_every_row_and_stop_where_held(const program& tasknote);

// --list: every entry, also past 99, with why an entry cannot be opened;
// a held list as far as it reads, then status 1.
void list_every_entry(const program& tasknote);

// --check: FILE:LINE: reason for each held or unusable file of the
// notebook, or of the documents named; status 0 only when all read whole.
void check_names_each_held_file_and_its_line(const program& tasknote);

// --help lists every option; options come in any order around the
// document; usage errors say what is wrong, print nothing and give 2.
void options_in_any_order_and_usage_errors(const program& tasknote);

// What the options meet is said as it is: a listed document with no file
// prints as an empty one, --history of a folder says so, an empty argument
// and a name after "--" are usage errors that say what they are.
void options_say_what_they_meet(const program& tasknote);

}  // namespace options
