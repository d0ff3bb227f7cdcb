// Must fail: the program logic never includes a POSIX header.
#include <unistd.h>
