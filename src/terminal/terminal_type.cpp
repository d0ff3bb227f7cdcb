// Apart from the rest of the backend: term.h defines names such as `lines`
// and `columns` as macros.
#include "terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

terminal_type_fitness terminal_type_check()
{
    int error = 0;
    // An unknown type found here never reaches newterm, whose failure would
    // leave its half-made screen allocated.
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        return terminal_type_unknown;
    char* move = tigetstr("cup");
    bool moves = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return moves ? terminal_type_usable : terminal_type_without_cursor_moves;
}
