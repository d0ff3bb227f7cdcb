// The program logic calls no platform function: this header belongs to the
// file layer and the backends alone.
#error "platform header in the program logic: curses.h"
