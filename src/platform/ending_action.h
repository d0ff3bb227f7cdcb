// What the program does before a backend ends it on its own: an ending
// signal, the terminal gone, the console window closed, logging off,
// shutting down. The backends note why in their handlers and act on it
// later in the program's own flow, where the action runs: never inside a
// signal or control handler, and before the console is given back.
#pragma once

// Null: nothing.
void platform_set_ending_action(void (*action)());

// Runs the action once; later calls do nothing.
void run_ending_action();
