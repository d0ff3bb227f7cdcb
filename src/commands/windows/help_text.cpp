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
      "       tasknote.exe --add DOC NAME [DESCRIPTION [REMARK]]\n"
      "       tasknote.exe --set DOC ROW FIELD VALUE | --delete DOC ROW\n"
      "       tasknote.exe --new DOC | --unlist DOC | --import DOC [FILE] [--format=FORMAT]\n"
      "       tasknote.exe --find TEXT [DOC...] [--ignore-case]\n"
      "       tasknote.exe -C DIR [OPTION...]\n"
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
      "The options work on the notebook in the current folder (or -C's) and never\n"
      "start the screens or change the console; --restore, --merge, --git-setup and\n"
      "the options that add, set, delete, list, unlist and import write, each as a\n"
      "save. Options may come in any order. Arguments come from the command line as\n"
      "typed (UTF-16), imported text in UTF-8 (or --encoding's); both stored as GBK.\n"
      HELP_DOCUMENT_OPTION_LINES
      "  --encoding=CHARSET utf-8 or gbk for what is printed. Without it the text is\n"
      "                     in the console's code page (chcp shows it), or UTF-8 when\n"
      "                     redirected to a file or a pipe; a character the code page\n"
      "                     lacks is printed as '?', with a warning (in json \\uXXXX).\n"
      "                     For Excel: --format=csv --encoding=gbk > doc.csv\n"
      HELP_WRITING_OPTION_LINES
      HELP_LAST_OPTION_LINES
      "\n"
      "From the shell:\n"
      "  tasknote.exe --add work buy-milk 2-litres tomorrow\n"
      "  tasknote.exe --set work 1 remark today\n"
      "  tasknote.exe --print --format=csv work > work.csv\n"
      "  tasknote.exe --import --format=csv work work.csv\n"
      "  tasknote.exe --find milk --ignore-case\n"
      "\n"
      "A notebook in git (rows in git diff, merges row by row), in its folder:\n"
      "  tasknote.exe --git-setup\n"
      "\n"
      "README.txt beside tasknote.exe describes the screens, keys, files and options.\n";
// clang-format on
