// Must fail from storage: the platform seam is the file layer's own.
#include "file_platform.h"
