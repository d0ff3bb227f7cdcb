// The lines both builds' help texts share: the keys of the screens, the
// options that read and restore documents, and the exit status. String
// literals, so that each build's help_text.cpp joins them with its own
// lines (the usage, where it runs, --encoding) into one text.
#pragma once

// A macro of adjacent string literals, which the compiler joins into one, so there must be no
// comma or semicolon between them, and every line but the last needs its closing backslash. The
// final \n lets the next block start on a line of its own. The note on unsaved edits relies on
// --history and --restore as the next block describes them: it writes --restore DOC N with the
// number, because without N the newest version kept by a save is taken, never an unsaved one.
// Change the two texts together.
#define HELP_KEY_LINES                                                                             \
    "Document list: 1-9 open, Ctrl+N new, Ctrl+D remove, Ctrl+Enter or Ctrl+J\n"                   \
    "about, Esc quit.\n"                                                                           \
    "Table: ; , . / move up, left, down, right; Ctrl+N change the cell, Ctrl+D\n"                  \
    "delete the row, Ctrl+S save, Ctrl+T theme, h help, Ctrl+L list, Esc quit\n"                   \
    "(Esc and Ctrl+L do not save: edits left unsaved, also by a closed window,\n"                  \
    "are kept in .tasknote-history as an unsaved version that --history lists\n"                   \
    "and --restore DOC N brings back; the next open says which).\n"

// Descriptions start after 21 characters: "--restore DOC [N]" just leaves room for its text, while
// the longer "--merge BASE OURS THEIRS [PATH]" puts it on the next line. The formats and the
// limits of 20 and 5 versions are plain text, so a new print_format or another limit must be
// written here by hand. --merge has two entries because its forms differ: three or four operands
// for git, one or two for a conflict copy. The first keeps the order in which git_setup_command()
// configures the driver, %O %A %B %P.
#define HELP_DOCUMENT_OPTION_LINES                                                                 \
    "  --print DOC        print every row of a document (also the rows the screen\n"               \
    "                     does not show); DOC is a name from list.txt or the path\n"               \
    "                     of any document file. A cell holding only the word for\n"                \
    "                     empty is printed empty.\n"                                               \
    "  --format=FORMAT    text (the default: aligned columns), tsv, csv (RFC 4180),\n"             \
    "                     md (a Markdown table) or json\n"                                         \
    "  --list             the document list: number, tab, name, and a tab and why\n"               \
    "                     for an entry that cannot be opened\n"                                    \
    "  --check [DOC...]   read list.txt and every listed document (or the DOCs) as\n"              \
    "                     the program reads them; print FILE:LINE: reason for each\n"              \
    "                     that does not read whole, and FILE: conflict copy COPY\n"                \
    "                     for each copy a sync tool left beside one\n"                             \
    "  --history DOC      the versions of a document that its saves replaced, kept\n"              \
    "                     in .tasknote-history (the last 20): number, tab, time,\n"                \
    "                     tab, rows; also its unsaved versions (the last 5),\n"                    \
    "                     marked as unsaved in a fourth column\n"                                  \
    "  --restore DOC [N]  put version N (default: the newest a save kept) back as\n"               \
    "                     the document, as a save does: refused for a document or\n"               \
    "                     a version that does not read whole and for a document\n"                 \
    "                     changed meanwhile;\n"                                                    \
    "                     what it replaces becomes a version in its turn\n"                        \
    "  --merge BASE OURS THEIRS [PATH]\n"                                                          \
    "                     git's merge driver: merge two changed documents (or two\n"               \
    "                     lists, when PATH or OURS is list.txt) row by row with\n"                 \
    "                     their common version into OURS, as a save does; where\n"                 \
    "                     both changed a cell two ways both rows are kept, one\n"                  \
    "                     line for each on standard error, status 1\n"                             \
    "  --merge DOC [COPY] fold a sync tool's conflict copy (every one beside DOC:\n"               \
    "                     Syncthing, Dropbox, Nextcloud) into DOC or list.txt,\n"                  \
    "                     keeping every row of either; the copy becomes a version\n"               \
    "  --textconv FILE    any file as text for git diff (a document as its rows,\n"                \
    "                     list.txt as its entries, a held one as far as it reads\n"                \
    "                     and then its other lines); always status 0\n"                            \
    "  --git-setup        in a git work tree: .gitattributes and .gitignore lines\n"               \
    "                     and the clone's git config for --textconv and --merge\n"

// The order matters: "Each of these is a save" speaks of the options above it, --add to --import,
// so an option that writes belongs before that paragraph and one that only reads, such as --find,
// after it. The refusal with status 2 matches take_value() and edit_refused(), which both answer
// through usage_error(). --find spells out its own statuses because they differ from the general
// ones: find_command() gives 1 when no row matched and 2 also when a document did not read whole,
// which elsewhere is a file problem with status 1.
#define HELP_WRITING_OPTION_LINES                                                                  \
    "  --add DOC NAME [DESCRIPTION [REMARK]]\n"                                                    \
    "                     a new row at the end of DOC (a name of the list); a\n"                   \
    "                     missing description or remark is saved as the word for\n"                \
    "                     empty; prints the row's number\n"                                        \
    "  --set DOC ROW FIELD VALUE\n"                                                                \
    "                     the cell FIELD (name, description or remark) of row ROW\n"               \
    "                     (from 1, as --print counts) becomes VALUE\n"                             \
    "  --delete DOC ROW   remove row ROW, as Ctrl+D does\n"                                        \
    "  --new DOC          create the document and list it, as Ctrl+N does\n"                       \
    "  --unlist DOC       remove DOC from the list; its file stays\n"                              \
    "  --import DOC [FILE]\n"                                                                      \
    "                     replace the rows of DOC with those of FILE (standard\n"                  \
    "                     input without it) in tsv (the default), csv or json as\n"                \
    "                     --print --format writes them\n"                                          \
    "  Each of these is a save as Ctrl+S is: under the folder's lock, refused for\n"               \
    "  a document that does not read whole or was changed meanwhile, what it\n"                    \
    "  replaces kept as a version. A value a cell cannot hold (a blank, a control\n"               \
    "  character, a character GBK lacks, too long) or a row DOC does not have is\n"                \
    "  refused with status 2, and nothing is written.\n"                                           \
    "  --find TEXT [DOC...]\n"                                                                     \
    "                     the rows of the listed documents (or the DOCs) with a\n"                 \
    "                     cell containing TEXT, as DOC, row and cells a line (or in\n"             \
    "                     --format); status 0 found, 1 none, 2 an error\n"                         \
    "  --ignore-case      --find ignores the case of ASCII letters\n"                              \
    "  -C DIR, --notebook=DIR\n"                                                                   \
    "                     work in the notebook folder DIR (alone: its screens)\n"

// Meant to end the help text: its blank line sets the exit statuses apart from the options. The
// three statuses are exit_success, exit_file_problem and exit_usage, and they hold for options
// that say nothing else. Those that depart from them say so in their own entries: --find uses 1
// for no match, --merge uses 1 when both sides changed a cell two ways, and --textconv always
// gives 0. A new option with other meanings needs the same note in its entry, since a script may
// act on the status alone.
#define HELP_LAST_OPTION_LINES                                                                     \
    "  --help             show this text and exit\n"                                               \
    "  --version          show the version and exit\n"                                             \
    "\n"                                                                                           \
    "Exit status: 0 success; 1 a file problem (a file that does not read whole,\n"                 \
    "is missing or cannot be read, a save refused; the reason on standard\n"                       \
    "error); 2 a usage error or a value refused.\n"
