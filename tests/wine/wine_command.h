// The command that runs the program under test: tasknote.exe under wine, in
// the tests' own prefix, with wine's messages off (they would land on the
// console under test).
#pragma once

#define TASKNOTE_BINARY                                                                            \
    "/usr/bin/env", "WINEPREFIX=" TASKNOTE_WINE_PREFIX, "WINEDEBUG=-all", "wine", TASKNOTE_EXE
