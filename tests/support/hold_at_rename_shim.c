// Preloaded (LD_PRELOAD) into a run of the real binary by the tests of a run that meets
// another in its naming moment: the first rename (rename or renameat) waits, before it is
// made, until the FIFO that QUORVANE_HOLD_FIFO names has been opened for writing and closed
// again. The test's open of the FIFO for writing comes back once the run waits there (the
// run has opened it to read), and its close lets the rename go on, so that the moment is met
// without a guess at its time. Without the variable every rename goes straight through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static int g_held;  // the first rename has waited

static void hold_once(void) {
  const char* fifo = getenv("QUORVANE_HOLD_FIFO");
  if (fifo == NULL || __atomic_exchange_n(&g_held, 1, __ATOMIC_SEQ_CST)) return;
  int saved = errno;
  long fd = syscall(SYS_openat, AT_FDCWD, fifo, O_RDONLY | O_CLOEXEC);
  if (fd < 0) abort();
  char byte;
  for (;;) {
    long got = syscall(SYS_read, fd, &byte, 1);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  syscall(SYS_close, fd);
  errno = saved;
}

static void* real(const char* name) {
  void* function = dlsym(RTLD_NEXT, name);
  if (function == NULL) abort();
  return function;
}

int rename(const char* from, const char* to) {
  hold_once();
  return ((int (*)(const char*, const char*))real("rename"))(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  hold_once();
  return ((int (*)(int, const char*, int, const char*))real("renameat"))(from_dir, from, to_dir,
                                                                         to);
}
