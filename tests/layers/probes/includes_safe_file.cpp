// Must fail from the screens: files are reached only through storage.
#include "safe_file.h"
