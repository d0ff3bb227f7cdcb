// Standard input kept in a file of the working folder while a command reads
// it more than once (--import counts the rows it writes first): a locked
// temporary like a save's, so that a clearing of leftovers leaves it alone
// while it is used and clears it after a kill.
#pragma once

#include "file_outcome.h"

struct input_spool {
    platform_file file;  // no_platform_file when there is none
    char name[file_system_name_size];
};

// Copies all of standard input into a new spool; file_fine, or why not
// (nothing is left behind then).
file_outcome spool_standard_input(input_spool& spool);

// Closes and removes the spool.
void drop_spool(input_spool& spool);
