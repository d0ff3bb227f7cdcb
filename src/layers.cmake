# The layers, from the bottom up, and what each may include: the public
# headers of the layers it USES, the C++ STANDARD headers it needs, its own
# headers, and program_texts.h; a platform also the SYSTEM headers it names.
# Nothing else builds (../cmake/program_sources.cmake), and a layer sees the
# public headers of another only (its PUBLIC list, in the build's folder
# layers/NAME). The program logic, every layer but the platforms, never
# includes <filesystem>, <fstream> or <thread> nor calls the standard
# library's file and process functions: only the file layer's platform
# touches files. A layer that needs another standard header, or one of its
# own headers public, says so here.

tasknote_layer(text FOLDERS text
  PUBLIC ascii_case.h extraction.h gbk.h put_word.h unicode.h
  STANDARD climits cstddef cstdio cstring)
# The tool that made text/gbk_table.inc from the C library's converter.
tasknote_layer(text_generator PLATFORM FOLDERS text/generate
  STANDARD cstdio
  SYSTEM iconv.h)
tasknote_layer(grid FOLDERS grid
  PUBLIC message_box.h screen_grid.h
  USES text
  STANDARD cstddef cstring)
tasknote_layer(platform FOLDERS platform
  PUBLIC console_platform.h ending_action.h key_codes.h size_notice.h
  USES grid text
  STANDARD cstddef cstdio cstring)
tasknote_layer(terminal PLATFORM FOLDERS terminal
  USES platform grid text
  STANDARD cerrno climits clocale csignal cstddef cstdio cstdlib cstring ctime cwchar initializer_list
  SYSTEM curses.h fcntl.h langinfo.h poll.h spawn.h sys/ioctl.h sys/types.h sys/wait.h term.h
    termios.h unistd.h)
tasknote_layer(windows PLATFORM FOLDERS windows
  USES platform grid text
  STANDARD csignal cstddef cstdio cstdlib cstring cwchar
  SYSTEM windows.h)
tasknote_layer(state FOLDERS state
  PUBLIC state.h
  STANDARD cstring)
tasknote_layer(console FOLDERS console
  PUBLIC console.h
  USES platform grid text state
  STANDARD cstddef cstdio cstdlib cstring)
# The file layer's seam: the table of platform calls, for the file layer and
# its platforms alone.
tasknote_layer(file_seam FOLDERS files/seam
  PUBLIC file_platform.h
  USES files
  STANDARD cstddef)
# The change check's hash over xxhash's header (libxxhash-dev, used from the
# header alone): a layer of its own, marked a platform as the only one that
# names that header of the system.
tasknote_layer(content_hash PLATFORM FOLDERS files/hash
  PUBLIC content_hash.h
  STANDARD cstddef new
  SYSTEM xxhash.h)
tasknote_layer(files FOLDERS files
  PUBLIC command_options.h conflict_copies.h document_history.h document_names.h
    file_notices.h file_outcome.h file_reader.h file_replacement.h input_spool.h
    notebook_lock.h other_programs.h rollback_copy.h standard_streams.h stream_text.h
  USES file_seam text content_hash
  STANDARD cstddef cstdint cstdio cstring initializer_list)
tasknote_layer(file_platform PLATFORM FOLDERS files/posix files/windows files/options
  USES file_seam files text content_hash
  STANDARD cerrno climits clocale cstdint cstdio cstdlib cstring ctime cwchar
  SYSTEM dirent.h fcntl.h getopt.h io.h langinfo.h linux/magic.h spawn.h sys/stat.h
    sys/utsname.h sys/vfs.h sys/wait.h unistd.h windows.h)
tasknote_layer(storage FOLDERS storage
  PUBLIC document_edits.h document_versions.h file_merge.h file_readings.h save_failure.h
    storage.h
  USES files text state console
  STANDARD cstddef cstdio cstdlib cstring)
tasknote_layer(screens FOLDERS screens
  PUBLIC screens.h
  USES console state storage text
  STANDARD cstdio cstring)
tasknote_layer(commands FOLDERS commands
  PUBLIC commands.h
  USES text files storage state
  STANDARD algorithm cstdarg cstddef cstdio cstring ctime)
tasknote_layer(main FOLDERS .
  USES commands console screens state storage)
