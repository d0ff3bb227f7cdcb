// Must compile: what the grid may use, with the standard library.
#include <cstddef>
#include <cstring>

#include "gbk.h"
#include "message_box.h"
#include "screen_grid.h"
