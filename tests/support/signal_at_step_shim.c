// Preloaded (LD_PRELOAD) into a run of the real binary by the tests of a stop or a kill at a
// chosen moment of a list run with -o FILE: QUORVANE_SIGNAL_AT="WHEN STEP N SIGNAL" has the
// run send itself signal number SIGNAL, to the process as kill(1) sends it, WHEN ("before" or
// "after") it comes for the Nth time to STEP, one of
//   open-area       the open of a header file (a name ending ".DAT")
//   write           a write to the new list (the one regular file that a list run writes)
//   fsync           the flush of the new list
//   linkat          the naming of the new list
//   close           the close of the new list
//   rename          the new list renamed over FILE
//   sync-directory  the flush of the directory, for the rename
// Just before it sends the signal it writes its process number to the file that
// QUORVANE_SIGNAL_NOTE names: the test knows then that the moment came, and which run it was.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static char g_step[32];  // empty: no signal to send
static int g_after;      // 1: after the call, 0: before it
static long g_nth;
static int g_signal;
static long g_seen;         // the calls of the step so far
static int g_list_fd = -1;  // the new list, once written to

__attribute__((constructor)) static void read_the_moment(void) {
  const char* at = getenv("QUORVANE_SIGNAL_AT");
  char when[8];
  if (at == NULL || sscanf(at, "%7s %31s %ld %d", when, g_step, &g_nth, &g_signal) != 4) {
    g_step[0] = '\0';
    return;
  }
  g_after = strcmp(when, "after") == 0;
}

// Which call of the chosen step this is (from 1), or 0 for a call of another step.
static long arrive(const char* step) {
  if (step == NULL || g_step[0] == '\0' || strcmp(step, g_step) != 0) return 0;
  return __atomic_add_fetch(&g_seen, 1, __ATOMIC_SEQ_CST);
}

// Notes the process number, through the system's own calls, so that the note is no step of
// the run, and sends the signal when call `n` of the step is the chosen one, `after` or not.
static void send_at(long n, int after) {
  if (n != g_nth || after != g_after) return;
  const char* note = getenv("QUORVANE_SIGNAL_NOTE");
  if (note != NULL) {
    char text[24];
    int length = snprintf(text, sizeof text, "%ld", (long)getpid());
    long fd = syscall(SYS_openat, AT_FDCWD, note, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || syscall(SYS_write, fd, text, (size_t)length) != length) abort();
    syscall(SYS_close, fd);
  }
  int saved = errno;
  kill(getpid(), g_signal);
  errno = saved;
}

static void* real(const char* name) {
  void* function = dlsym(RTLD_NEXT, name);
  if (function == NULL) abort();
  return function;
}

static int written_regular_file(int fd) {
  struct stat st;
  if (fd <= 2 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

int openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  size_t length = strlen(path);
  long n = arrive(length >= 4 && strcmp(path + length - 4, ".DAT") == 0 ? "open-area" : NULL);
  send_at(n, 0);
  int result = ((int (*)(int, const char*, int, mode_t))real("openat"))(dir, path, flags, mode);
  send_at(n, 1);
  return result;
}

ssize_t write(int fd, const void* bytes, size_t size) {
  long n = 0;
  if (fd == g_list_fd || (g_list_fd < 0 && written_regular_file(fd))) {
    g_list_fd = fd;
    n = arrive("write");
  }
  send_at(n, 0);
  ssize_t result = ((ssize_t(*)(int, const void*, size_t))real("write"))(fd, bytes, size);
  send_at(n, 1);
  return result;
}

int fsync(int fd) {
  struct stat st;
  long n = 0;
  if (fstat(fd, &st) == 0) n = arrive(S_ISDIR(st.st_mode) ? "sync-directory" : "fsync");
  send_at(n, 0);
  int result = ((int (*)(int))real("fsync"))(fd);
  send_at(n, 1);
  return result;
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  long n = arrive("linkat");
  send_at(n, 0);
  int result = ((int (*)(int, const char*, int, const char*, int))real("linkat"))(
      from_dir, from, to_dir, to, flags);
  send_at(n, 1);
  return result;
}

int close(int fd) {
  long n = 0;
  if (fd >= 0 && fd == g_list_fd) {
    g_list_fd = -1;
    n = arrive("close");
  }
  send_at(n, 0);
  int result = ((int (*)(int))real("close"))(fd);
  send_at(n, 1);
  return result;
}

int rename(const char* from, const char* to) {
  long n = arrive("rename");
  send_at(n, 0);
  int result = ((int (*)(const char*, const char*))real("rename"))(from, to);
  send_at(n, 1);
  return result;
}

// The rename in the directory of the file FILE leads to, by its descriptor.
int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  long n = arrive("rename");
  send_at(n, 0);
  int result =
      ((int (*)(int, const char*, int, const char*))real("renameat"))(from_dir, from, to_dir, to);
  send_at(n, 1);
  return result;
}
