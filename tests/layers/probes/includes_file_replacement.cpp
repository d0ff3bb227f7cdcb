// Must fail from the screens: files are reached only through storage.
#include "file_replacement.h"
