// Apart from the rest of the backend: term.h defines names such as `lines`
// and `columns` as macros.
#include "terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

bool terminal_type_moves_the_cursor()
{
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        return true;  // unknown: for newterm to refuse
    char* move = tigetstr("cup");
    bool moves = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return moves;
}
