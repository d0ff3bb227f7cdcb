// The help text of tasknote.exe.
#include "command_parts.h"
#include "help_lines.h"

// A line of the text a line here, the shared ones by name.
// clang-format off
const char help_text[]
    = "Usage: tasknote.exe                 the notebook in this folder, on its screens\n"
      "       tasknote.exe --print DOC [--format=FORMAT] [--encoding=CHARSET]\n"
      "       tasknote.exe --list [--encoding=CHARSET]\n"
      "       tasknote.exe --check [DOC...] [--encoding=CHARSET]\n"
      "       tasknote.exe --history DOC | --restore DOC [N]\n"
      "       tasknote.exe --merge BASE OURS THEIRS [PATH] | --merge DOC [COPY]\n"
      "       tasknote.exe --textconv FILE | --git-setup\n"
      "       tasknote.exe --help | --version\n"
      "A keyboard-driven notebook of task tables for the Windows console.\n"
      "\n"
      "Start it without arguments in cmd.exe or Windows Terminal in the folder of\n"
      "your notebook (cd /d there first, then run tasknote.exe by its full path if\n"
      "it is elsewhere): the document list is list.txt in that folder and each\n"
      "document a file of its own name (GBK text, code page 936, CR LF line\n"
      "breaks). The console must be at least 120 x 30; tasknote switches it to\n"
      "code page 936 while it runs and gives back the code page, colours and size.\n"
      "\n"
      HELP_KEY_LINES
      "\n"
      "The options work on the notebook in the current folder and never start the\n"
      "screens or change the console; only --restore, --merge and --git-setup write.\n"
      "Options may come in any order.\n"
      HELP_DOCUMENT_OPTION_LINES
      "  --encoding=CHARSET utf-8 or gbk for what is printed. Without it the text is\n"
      "                     in the console's code page (chcp shows it), or UTF-8 when\n"
      "                     redirected to a file or a pipe; a character the code page\n"
      "                     lacks is printed as '?', with a warning (in json \\uXXXX).\n"
      "                     For Excel: --format=csv --encoding=gbk > doc.csv\n"
      HELP_LAST_OPTION_LINES
      "\n"
      "A notebook in git (rows in git diff, merges row by row), in its folder:\n"
      "  tasknote.exe --git-setup\n"
      "\n"
      "README.txt beside tasknote.exe describes the screens, keys, files and options.\n";
// clang-format on
