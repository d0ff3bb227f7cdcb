// Must fail from the screens: the terminal backend is reached only through
// the console.
#include "key_reader.h"
