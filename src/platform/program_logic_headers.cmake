# What the program logic may include besides its layers' headers: the C++
# standard library, but not its files and processes, and no header of a
# platform. The refusal is a folder of stand-ins searched before the
# system's headers: a refused header's stand-in stops the build, and a
# standard header's stand-in passes on to the real one with a mark that lets
# its own includes through, so that <csignal> or <memory> build although
# glibc's and libstdc++'s headers include <unistd.h> and <pthread.h>. The
# check of the sources (cmake/program_sources.cmake) refuses the same
# headers by the table of the layers, where they are named.

set(TASKNOTE_REFUSED_HEADERS
  # POSIX and the C libraries of Unix systems
  unistd.h fcntl.h dirent.h poll.h spawn.h termios.h langinfo.h iconv.h pwd.h grp.h
  pthread.h sched.h semaphore.h dlfcn.h netdb.h syslog.h glob.h libgen.h utime.h err.h
  execinfo.h arpa/inet.h netinet/in.h
  sys/types.h sys/stat.h sys/file.h sys/ioctl.h sys/mman.h sys/wait.h sys/socket.h sys/un.h
  sys/time.h sys/select.h sys/uio.h sys/resource.h sys/utsname.h sys/statvfs.h sys/syscall.h
  # curses
  curses.h ncurses.h ncursesw/curses.h term.h
  # Windows
  windows.h winbase.h wincon.h winuser.h shellapi.h shlobj.h winsock2.h conio.h io.h
  process.h direct.h)

set(TASKNOTE_STANDARD_HEADERS
  algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono
  cinttypes climits clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype deque exception
  forward_list functional future initializer_list iomanip ios iosfwd iostream
  istream iterator limits list locale map memory memory_resource mutex new numeric optional
  ostream queue random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept
  streambuf string string_view system_error tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector)

# The standard library's files and processes: only the file layer's
# platform touches files.
set(TASKNOTE_REFUSED_STANDARD_HEADERS filesystem fstream thread)

# The check of the sources reads the lists alone.
if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

set(TASKNOTE_PROGRAM_LOGIC_HEADERS ${CMAKE_BINARY_DIR}/program_logic_headers)

foreach(header ${TASKNOTE_REFUSED_HEADERS})
  file(CONFIGURE OUTPUT ${TASKNOTE_PROGRAM_LOGIC_HEADERS}/${header} CONTENT
"// The program logic calls no platform function: this header belongs to the
// file layer and the backends alone. The standard library may include it.
#ifdef TASKNOTE_IN_STANDARD_LIBRARY
#include_next <${header}>
#else
#error \"platform header in the program logic: ${header}\"
#endif
")
endforeach()

foreach(header ${TASKNOTE_REFUSED_STANDARD_HEADERS})
  file(CONFIGURE OUTPUT ${TASKNOTE_PROGRAM_LOGIC_HEADERS}/${header} CONTENT
"// The program logic touches no files or processes itself: this header
// belongs to the file layer's platform. The standard library may include it.
#ifdef TASKNOTE_IN_STANDARD_LIBRARY
#include_next <${header}>
#else
#error \"the standard library's files and processes in the program logic: ${header}\"
#endif
")
endforeach()

foreach(header ${TASKNOTE_STANDARD_HEADERS})
  file(CONFIGURE OUTPUT ${TASKNOTE_PROGRAM_LOGIC_HEADERS}/${header} CONTENT
"// The standard header itself, with what it includes let through.
#ifdef TASKNOTE_IN_STANDARD_LIBRARY
#include_next <${header}>
#else
#define TASKNOTE_IN_STANDARD_LIBRARY
#include_next <${header}>
#undef TASKNOTE_IN_STANDARD_LIBRARY
#endif
")
endforeach()
