// What the terminal type (TERM) can do, from its terminfo entry, before
// curses takes the terminal over.
#pragma once

enum terminal_type_fitness {
    terminal_type_usable,
    terminal_type_unknown,               // no terminfo entry (or no TERM)
    terminal_type_without_cursor_moves,  // dumb, a printing terminal
};

// Looks the type up without keeping it: curses' newterm reads it again.
terminal_type_fitness terminal_type_check();
