// Must fail: storage asks the file layer, never the file system itself.
#include <sys/stat.h>
