// What the terminal type (TERM) can do, from its terminfo entry, before
// curses takes the terminal over.
#pragma once

// False for a type terminfo knows that cannot move the cursor (dumb, a
// printing terminal). True for every other, unknown ones too: curses
// itself refuses those.
bool terminal_type_moves_the_cursor();
