#!/bin/sh
# Makes the wine prefix ready and points wine's browser launcher at a stand-in
# that writes the address it is given to "opened" in its working directory,
# which is the program's.
set -e
wineboot -i > /dev/null 2>&1 || true
browser="$WINEPREFIX/record-browser.sh"
printf '#!/bin/sh\nprintf "%%s" "$1" > opened\n' > "$browser"
chmod +x "$browser"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$browser" /f > /dev/null 2>&1
