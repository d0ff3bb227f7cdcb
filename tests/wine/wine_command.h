// The command that runs the program under test: tasknote.exe under wine, in
// the tests' own prefix, with wine's messages off (they would land on the
// console under test); and this machine's paths as wine's programs name them.
#pragma once

#include <string>

#define TASKNOTE_BINARY                                                                            \
    "/usr/bin/env", "WINEPREFIX=" TASKNOTE_WINE_PREFIX, "WINEDEBUG=-all", "wine", TASKNOTE_EXE

// A path of this machine as wine's programs name it, on its Z: drive.
inline std::string windows_path(std::string path)
{
    for (char& character : path) {
        if (character == '/')
            character = '\\';
    }
    return "Z:" + path;
}
