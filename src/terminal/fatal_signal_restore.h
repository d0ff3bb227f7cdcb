// Giving the terminal back from a fatal signal's handler, where nothing can
// be looked up or allocated: the bytes to write are prebuilt at open, and
// the terminal modes saved before curses changed them.
#pragma once

// Saves the terminal modes as found; before curses touches them.
void save_terminal_modes();

// Builds what the handler writes; once curses has the terminal's type and
// the size request is known.
void prepare_fatal_restore();

// The handler (installed with SA_RESETHAND): the terminal back, then the
// signal's default action.
void on_fatal_signal(int signal_number);
