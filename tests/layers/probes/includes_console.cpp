// Must fail from the grid: the console is the layer above it.
#include "console.h"
