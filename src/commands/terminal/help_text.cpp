// The help text of the terminal build.
#include "command_parts.h"
#include "help_lines.h"

// A line of the text a line here, the shared ones by name.
// clang-format off
const char help_text[]
    = "Usage: tasknote                 the notebook in this directory, on its screens\n"
      "       tasknote --print DOC [--format=FORMAT] [--encoding=CHARSET]\n"
      "       tasknote --list [--encoding=CHARSET]\n"
      "       tasknote --check [DOC...] [--encoding=CHARSET]\n"
      "       tasknote --history DOC | --restore DOC [N]\n"
      "       tasknote --merge BASE OURS THEIRS [PATH] | --merge DOC [COPY]\n"
      "       tasknote --textconv FILE | --git-setup\n"
      "       tasknote --add DOC NAME [DESCRIPTION [REMARK]]\n"
      "       tasknote --set DOC ROW FIELD VALUE | --delete DOC ROW\n"
      "       tasknote --new DOC | --unlist DOC | --import DOC [FILE] [--format=FORMAT]\n"
      "       tasknote --find TEXT [DOC...] [--ignore-case]\n"
      "       tasknote -C DIR [OPTION...]\n"
      "       tasknote --help | --version\n"
      "A keyboard-driven notebook of task tables for the terminal.\n"
      "\n"
      "Run it without arguments in the directory of your notebook: the document\n"
      "list is list.txt there and each document a file of its own name (GBK text,\n"
      "CR LF line breaks). It needs a terminal of at least 120 x 30 with a UTF-8\n"
      "or GBK locale.\n"
      "\n"
      HELP_KEY_LINES
      "\n"
      "The options work on the notebook in the current directory (or -C's) and\n"
      "never start the screens; --restore, --merge, --git-setup and the options\n"
      "that add, set, delete, list, unlist and import write to it, each as a save.\n"
      "Options may come in any order. Arguments and imported text are in the\n"
      "locale's charset (or --encoding's), stored as GBK.\n"
      HELP_DOCUMENT_OPTION_LINES
      "  --encoding=CHARSET utf-8 or gbk for what is printed, instead of the locale's\n"
      "                     charset (a character it lacks is printed as '?', with a\n"
      "                     warning; in json as \\uXXXX)\n"
      HELP_WRITING_OPTION_LINES
      HELP_LAST_OPTION_LINES
      "\n"
      "From the shell:\n"
      "  tasknote --add work buy-milk 2-litres tomorrow\n"
      "  tasknote --set work 1 remark today\n"
      "  tasknote --print --format=csv work > work.csv\n"
      "  tasknote --import --format=csv work work.csv\n"
      "  tasknote --find milk --ignore-case\n"
      "\n"
      "A notebook in git (rows in git diff, merges row by row), in its folder:\n"
      "  tasknote --git-setup\n"
      "\n"
      "The screens, keys, files and options are described in tasknote(1).\n";
// clang-format on
