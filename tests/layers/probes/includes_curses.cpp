// Must fail: the program logic never includes curses.
#include <curses.h>
