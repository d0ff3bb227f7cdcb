// Opens a web address with the desktop's opener (xdg-open; open on macOS),
// detached from the terminal: its own session, its standard streams on
// /dev/null, no shell in between. platform_open_web_page is here.
#pragma once

// Returns at once. False, and nothing started, where there is no display or
// the opener cannot be started.
bool web_opener_start(const char* address);

// Collects openers that have finished, so that none stays a zombie. Cheap;
// called whenever the program waits.
void web_opener_reap();
