// Signals while the terminal is taken over. The handlers only note the
// signal and wake the wait through a pipe; the waits act on what they noted:
// an ending signal ends the program with the terminal given back, SIGTSTP
// gives the terminal back for the stop, SIGCONT and SIGWINCH draw the screen
// afresh. Fatal signals give the terminal back in the handler.
#pragma once

// Saves the terminal modes as found; before curses touches them, so that a
// fatal signal can put them back.
void save_terminal_modes();

// Builds what a fatal signal's handler writes to give the terminal back,
// where nothing can be looked up or allocated; once curses has the
// terminal's type and the size request is known.
void prepare_fatal_restore();

// Before curses takes the terminal: it then leaves them alone.
void install_signal_handlers();

// The pipe the handlers wake the waits through; without one the waits
// notice signals by EINTR alone.
void open_wake_pipe();

// Its end to poll, or -1.
int wake_pipe_read_end();

// Acts on what the signal handlers noted. Returns true after a resize or a
// stop: the screen was drawn afresh.
bool handle_signal_flags();
