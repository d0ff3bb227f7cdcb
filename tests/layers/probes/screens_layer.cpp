// Must compile: what the screens may use, with the standard library.
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "put_word.h"
#include "screen_label.h"
#include "screens.h"
#include "state.h"
#include "storage.h"
