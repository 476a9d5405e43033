// Preloaded (LD_PRELOAD) into a run of the real binary by the tests of a failed flush: fsync
// and fdatasync of a regular file fail with EIO, as on a disk that cannot write; those of a
// directory (the flush of a rename) and of anything else go through to the system's own.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>

static int regular_file(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

typedef int (*sync_call)(int);

static int passed_on(const char* name, int fd) {
  sync_call real = (sync_call)dlsym(RTLD_NEXT, name);
  if (real == 0) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd);
}

int fsync(int fd) {
  if (!regular_file(fd)) return passed_on("fsync", fd);
  errno = EIO;
  return -1;
}

int fdatasync(int fd) {
  if (!regular_file(fd)) return passed_on("fdatasync", fd);
  errno = EIO;
  return -1;
}
