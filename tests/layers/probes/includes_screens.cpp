// Must fail from storage: the screens are the layer above it.
#include "screens.h"
