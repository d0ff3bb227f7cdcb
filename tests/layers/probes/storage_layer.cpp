// Must compile: what storage may use, with the standard library.
#include <cstdio>
#include <cstring>

#include "console.h"
#include "file_replacement.h"
#include "state.h"
#include "storage.h"
